// The game's script list: every script class of the shell, the ads and the recipes.
#pragma once

#include "platform/scene/script_registry.h"

namespace ss {
void RegisterGameScripts(ScriptRegistry& registry);
}  // namespace ss
