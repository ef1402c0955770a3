// The gulab jamun recipe's scripts, for the scene loader.
#pragma once

#include "platform/scene/script_registry.h"

namespace ss {
void RegisterGulabJamunScripts(ScriptRegistry& r);
}  // namespace ss
