// The creme brulee recipe's scripts, for the scene loader.
#pragma once

#include "platform/scene/script_registry.h"

namespace ss {
void RegisterCremeBruleeScripts(ScriptRegistry& r);
}  // namespace ss
