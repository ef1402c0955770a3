// GameDriver: the test driver with every script of the game registered, for the
// tests, benchmarks and fuzzers that play the real scenes.
#pragma once

#include "app/script_list.h"
#include "platform/testing/engine_driver.h"

namespace ss {

class GameDriver : public EngineDriver {
 public:
  explicit GameDriver(std::optional<std::filesystem::path> dataDir = std::nullopt)
      : EngineDriver(RegisterGameScripts, std::move(dataDir)) {}
};

}  // namespace ss
