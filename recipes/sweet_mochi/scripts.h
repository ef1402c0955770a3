// The sweet mochi recipe's scripts, for the scene loader.
#pragma once

#include "platform/scene/script_registry.h"

namespace ss {
void RegisterSweetMochiScripts(ScriptRegistry& r);
}  // namespace ss
