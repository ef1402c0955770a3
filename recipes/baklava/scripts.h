// The baklava recipe's scripts, for the scene loader.
#pragma once

#include "platform/scene/script_registry.h"

namespace ss {
void RegisterBaklavaScripts(ScriptRegistry& r);
}  // namespace ss
