// Every script of the gulab jamun recipe.
#include "recipes/gulab_jamun/scripts.h"

#include "recipes/gulab_jamun/GulabJamunController.h"
#include "recipes/gulab_jamun/GulabJamun_1.h"
#include "recipes/gulab_jamun/GulabJamun_2.h"
#include "recipes/gulab_jamun/GulabJamun_3.h"
#include "recipes/gulab_jamun/GulabJamun_4.h"
#include "recipes/gulab_jamun/GulabJamun_5.h"
#include "recipes/gulab_jamun/GulabJamun_6.h"

namespace ss {

// Enters the six level classes and the recipe's controller in the caller's registry, each named
// only as a template argument, so a new level needs both its header among the includes and its own
// line here.
void RegisterGulabJamunScripts(ScriptRegistry& r) {
  r.Register<GulabJamun_1>();
  r.Register<GulabJamun_2>();
  r.Register<GulabJamun_3>();
  r.Register<GulabJamun_4>();
  r.Register<GulabJamun_5>();
  r.Register<GulabJamun_6>();
  r.Register<GulabJamunController>();
}

}  // namespace ss
