// The apple pie recipe's scripts, for the scene loader.
#pragma once

#include "platform/scene/script_registry.h"

namespace ss {
void RegisterApplePieScripts(ScriptRegistry& r);
}  // namespace ss
