// Every script of the sweet mochi recipe.
#include "recipes/sweet_mochi/scripts.h"

#include "recipes/sweet_mochi/SweetMochi_1.h"
#include "recipes/sweet_mochi/SweetMochi_2.h"
#include "recipes/sweet_mochi/SweetMochi_3.h"
#include "recipes/sweet_mochi/SweetMochi_4.h"
#include "recipes/sweet_mochi/SweetMochi_5.h"
#include "recipes/sweet_mochi/SweetMochi_6.h"

namespace ss {

// Hands the recipe's six level scripts to the registry passed in, one Register call per class, so
// a further script class needs both its include and a line here.
void RegisterSweetMochiScripts(ScriptRegistry& r) {
  r.Register<SweetMochi_1>();
  r.Register<SweetMochi_2>();
  r.Register<SweetMochi_3>();
  r.Register<SweetMochi_4>();
  r.Register<SweetMochi_5>();
  r.Register<SweetMochi_6>();
}

}  // namespace ss
