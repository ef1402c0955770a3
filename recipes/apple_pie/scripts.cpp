// Every script of the apple pie recipe.
#include "recipes/apple_pie/scripts.h"

#include "recipes/apple_pie/ApplePie_1.h"

namespace ss {

void RegisterApplePieScripts(ScriptRegistry& r) {
  r.Register<ApplePie_1>();
}

}  // namespace ss
