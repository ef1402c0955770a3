// Trace: JSON Lines of what happened in a run (scene loads, logs, sounds,
// preference writes, activations, ads, files written, URLs opened, quit). The
// engine stamps each record with the frame, game time and real time.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace ss {

class Trace {
 public:
  std::function<void(const nlohmann::json&)> sink;  // none = tracing off
  bool enabled() const { return static_cast<bool>(sink); }
  void Emit(const std::string& event, nlohmann::json fields = nlohmann::json::object());
  // Filled in by the engine every frame.
  long long frame = 0;
  double t = 0, rt = 0;
};

}  // namespace ss
