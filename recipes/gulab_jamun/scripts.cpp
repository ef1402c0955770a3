// Every script of the gulab jamun recipe.
#include "recipes/gulab_jamun/scripts.h"

namespace ss {

void RegisterGulabJamunScripts(ScriptRegistry& r) {
  (void)r;
}

}  // namespace ss
