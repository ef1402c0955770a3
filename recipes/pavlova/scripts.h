// The Pavlova cake recipe's scripts, for the scene loader.
#pragma once

#include "platform/scene/script_registry.h"

namespace ss {
void RegisterPavlovaScripts(ScriptRegistry& r);
}  // namespace ss
