// Every script of the baklava recipe.
#include "recipes/baklava/scripts.h"

#include "recipes/baklava/Baklava_1.h"
#include "recipes/baklava/Baklava_2.h"
#include "recipes/baklava/Baklava_3.h"
#include "recipes/baklava/Baklava_4.h"

namespace ss {

void RegisterBaklavaScripts(ScriptRegistry& r) {
  r.Register<Baklava_1>();
  r.Register<Baklava_2>();
  r.Register<Baklava_3>();
  r.Register<Baklava_4>();
}

}  // namespace ss
