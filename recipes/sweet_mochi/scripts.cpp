// Every script of the sweet mochi recipe.
#include "recipes/sweet_mochi/scripts.h"

#include "recipes/sweet_mochi/SweetMochi_1.h"
#include "recipes/sweet_mochi/SweetMochi_2.h"
#include "recipes/sweet_mochi/SweetMochi_3.h"

namespace ss {

void RegisterSweetMochiScripts(ScriptRegistry& r) {
  r.Register<SweetMochi_1>();
  r.Register<SweetMochi_2>();
  r.Register<SweetMochi_3>();
}

}  // namespace ss
