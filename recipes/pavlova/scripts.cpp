// Every script of the Pavlova cake recipe.
#include "recipes/pavlova/scripts.h"

#include "recipes/pavlova/FadeInWhilePlaying.h"
#include "recipes/pavlova/PavlovaCakeMaking_1.h"
#include "recipes/pavlova/PavlovaCakeMaking_2.h"
#include "recipes/pavlova/PavlovaCakeMaking_3.h"
#include "recipes/pavlova/PavlovaCakeMaking_4.h"

namespace ss {

// Registers the recipe's five script types one by one in the given registry; a further script
// needs both its include above and its own line here.
void RegisterPavlovaScripts(ScriptRegistry& r) {
  r.Register<FadeInWhilePlaying>();
  r.Register<PavlovaCakeMaking_1>();
  r.Register<PavlovaCakeMaking_2>();
  r.Register<PavlovaCakeMaking_3>();
  r.Register<PavlovaCakeMaking_4>();
}

}  // namespace ss
