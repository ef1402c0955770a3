// Every script of the apple pie recipe.
#include "recipes/apple_pie/scripts.h"

#include "recipes/apple_pie/ApplePie_1.h"
#include "recipes/apple_pie/ApplePie_2.h"
#include "recipes/apple_pie/ApplePie_3.h"
#include "recipes/apple_pie/ApplePie_4.h"
#include "recipes/apple_pie/ApplePie_5.h"

namespace ss {

// Adds the five level classes to the caller's registry, one template call per type; a further
// level needs its header included above and its own call here.
void RegisterApplePieScripts(ScriptRegistry& r) {
  r.Register<ApplePie_1>();
  r.Register<ApplePie_2>();
  r.Register<ApplePie_3>();
  r.Register<ApplePie_4>();
  r.Register<ApplePie_5>();
}

}  // namespace ss
