// The state dump: every object with its transform and what its components show,
// and every script's fields (public and private) by class, as one JSON document.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/scene/fields.h"

namespace ss {

class Engine;
nlohmann::json DumpState(const Engine& e);

// One field's value as the dump writes it (object references as paths).
nlohmann::json FieldValueJson(FieldRef ref);

}  // namespace ss
