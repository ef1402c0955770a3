// Every script of the creme brulee recipe.
#include "recipes/creme_brulee/scripts.h"

#include "recipes/creme_brulee/CremeBrulee_1.h"
#include "recipes/creme_brulee/CremeBrulee_2.h"
#include "recipes/creme_brulee/CremeBrulee_3.h"

namespace ss {

void RegisterCremeBruleeScripts(ScriptRegistry& r) {
  r.Register<CremeBrulee_1>();
  r.Register<CremeBrulee_2>();
  r.Register<CremeBrulee_3>();
}

}  // namespace ss
