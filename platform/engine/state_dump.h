// The state dump: every object with its transform and what its components show,
// and every script's fields (public and private) by class, as one JSON document.
#pragma once

#include <nlohmann/json.hpp>

namespace ss {

class Engine;
nlohmann::json DumpState(const Engine& e);

}  // namespace ss
