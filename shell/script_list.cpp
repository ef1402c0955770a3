// Every script class of the game, by name, for the scene loader.
#include "platform/scene/script_registry.h"
#include "recipes/baklava/Baklava_1.h"
#include "shell/level_controller.h"
#include "shell/sound_manager.h"

namespace ss {

void RegisterGameScripts(ScriptRegistry& r) {
  r.Register<SoundManager>();
  r.Register<TemplateScripts>();
  r.Register<Baklava_1>();
}

}  // namespace ss
