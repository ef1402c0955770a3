// Fuzz target: the replay file reader. Whatever the file holds, ParseReplay gives
// events or a message naming the line; events it gives, written out as replay
// lines again, read back the same, in frame order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/automation/replay.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "%s %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ss::ReplayEvent> events;
  std::string why;
  if (!ss::ParseReplay(text, "fuzz.replay", &events, &why)) {
    if (why.rfind("fuzz.replay:", 0) != 0) Fail("a replay was refused without naming the file and line:", why);
    if (!events.empty()) Fail("a refused replay left events behind");
    return 0;
  }
  static const char* names[] = {"down", "move", "up", "back"};
  std::string written;
  long long last = 0;
  for (auto& ev : events) {
    if (ev.frame < last) Fail("events out of frame order");
    last = ev.frame;
    written += std::to_string(ev.frame) + " " + names[ev.action] + (ev.target.empty() ? "" : " " + ev.target) + "\n";
  }
  std::vector<ss::ReplayEvent> again;
  if (!ss::ParseReplay(written, "again", &again, &why)) Fail("events written out do not read back:", why);
  if (again.size() != events.size()) Fail("a different number of events read back");
  for (size_t i = 0; i < events.size(); ++i)
    if (again[i].frame != events[i].frame || again[i].action != events[i].action ||
        again[i].target != events[i].target)
      Fail("an event changed on the way:", written);
  return 0;
}
