// Every script class of the game, by name, for the scene loader.
#include "platform/scene/script_registry.h"

namespace ss {

void RegisterGameScripts(ScriptRegistry& registry) {
  (void)registry;
}

}  // namespace ss
