// Stamping and forwarding trace records.
#include "platform/trace/trace.h"

namespace ss {

void Trace::Emit(const std::string& event, nlohmann::json fields) {
  if (!sink) return;
  nlohmann::json rec = {{"frame", frame}, {"t", t}, {"rt", rt}, {"event", event}};
  for (auto& [k, v] : fields.items()) rec[k] = v;
  sink(rec);
}

}  // namespace ss
