// Reading replay files and feeding their events into frames.
#include "platform/automation/replay.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/automation/targets.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace ss {
namespace {

// Turns replay text into a checked list of events, then hands them to the frames of a run as
// pointer and back input. Loading reads the file and passes its text to the parser, which stops at
// the first bad line. The player walks the list once with a single cursor, relying on the frame
// order the parser enforces. Syntax is settled at load, while object targets are looked up only
// when their frame comes, since they depend on the scene at that moment.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool WholeNumber(const std::string& s, long long* out) {
  // Fifteen digits always fit a long long, so the sum below cannot overflow.
  if (s.empty() || s.size() > 15) return false;
  long long v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  *out = v;
  return true;
}

std::string Join(const std::vector<std::string>& w, size_t from) {
  std::string s;
  for (size_t i = from; i < w.size(); ++i) s += (s.empty() ? "" : " ") + w[i];
  return s;
}

}  // namespace

bool ParseReplay(const std::string& text, const std::string& file, std::vector<ReplayEvent>* out,
                 std::string* error) {
  out->clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  long long lastFrame = 0;
  auto fail = [&](const std::string& what) {
    *error = file + ":" + std::to_string(lineNo) + ": " + what;  // `what` echoes input through EchoInput
    // Events from earlier good lines go too, so a failed parse never leaves a partial list.
    out->clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // Cuts at the first hash wherever it stands, so a target cannot contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::vector<std::string> w = Words(raw);
    if (w.empty()) continue;
    if (w.size() < 2) return fail("expected \"FRAME ACTION [TARGET]\", got \"" + EchoInput(Join(w, 0)) + "\"");
    ReplayEvent ev;
    ev.line = lineNo;
    if (!WholeNumber(w[0], &ev.frame)) return fail("frame \"" + EchoInput(w[0]) + "\" is not a whole number of 0 or more");
    // Equal frames pass, so several events can share a frame and keep their file order.
    if (ev.frame < lastFrame)
      return fail("frame " + w[0] + " comes after frame " + std::to_string(lastFrame) +
                  "; frames must not go backwards");
    const std::string& a = w[1];
    if (a == "down") ev.action = ReplayEvent::Down;
    else if (a == "move") ev.action = ReplayEvent::Move;
    else if (a == "up") ev.action = ReplayEvent::Up;
    else if (a == "back") ev.action = ReplayEvent::Back;
    else return fail("unknown action \"" + EchoInput(a) + "\" (expected down, move, up or back)");
    std::vector<std::string> target(w.begin() + 2, w.end());
    if (target.empty() && (ev.action == ReplayEvent::Down || ev.action == ReplayEvent::Move))
      return fail(a + " needs a target: \"x y\", \"px X Y\" or \"@path\"");
    if (!target.empty() && ev.action == ReplayEvent::Back) return fail("back takes no target");
    ev.target = Join(target, 0);
    TargetForm form;
    std::string why;
    // Only the form is checked here and the parsed result is dropped; the event keeps its text,
    // which Feed interprets later.
    if (!target.empty() && !ParseTarget(ev.target, &form, &why)) return fail(why);
    lastFrame = ev.frame;
    out->push_back(std::move(ev));
  }
  return true;
}

bool LoadReplayFile(const std::string& path, std::vector<ReplayEvent>* out, std::string* error) {
  std::error_code ec;
  // The error_code overload reports failure through ec instead of throwing.
  const auto type = std::filesystem::status(path, ec).type();
  if (type == std::filesystem::file_type::not_found) {
    *error = path + ": cannot read the replay file (no such file)";
    return false;
  }
  if (type != std::filesystem::file_type::regular) {  // a folder opens, and reads as nothing
    *error = path + ": cannot read the replay file (" + (ec ? ec.message() : std::string("not a file")) + ")";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot read the replay file";
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  // An empty file sets the fail bit on buf, not on in, so it gets past this test and parses to no
  // events.
  if (in.bad()) {
    *error = path + ": cannot read the replay file";
    return false;
  }
  return ParseReplay(buf.str(), path, out, error);
}

void ReplayPlayer::Feed(long long frame, FrameInput& in) {
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const ReplayEvent& ev = events_[next_++];
    // If frames jump from 10 to 12, an event for 11 is consumed here without effect, so the cursor
    // never sticks on it.
    if (ev.frame < frame) continue;  // a frame that was never run
    if (ev.action == ReplayEvent::Back) {
      in.back = in.backUp = true;  // pressed and let go
      continue;
    }
    Vec2 screen;
    if (ev.target.empty()) {  // "up" where the pointer is
      // Events already queued for this frame count first: a down and a bare up on the same frame
      // release at the point just pressed, which the engine's input may not show yet.
      if (!in.pointer.empty()) screen = in.pointer.back().screen;
      else {
        Vec3 p = engine().input.mousePosition();
        screen = {p.x, p.y};
      }
    } else if (ev.target.rfind("px ", 0) == 0) {
      // Join put single spaces between the words, so the prefix is exactly three characters and
      // the two numbers follow.
      std::istringstream s(ev.target.substr(3));
      s >> screen.x >> screen.y;
    } else {
      Vec3 world;
      std::string why;
      Camera* cam = engine().mainCamera();
      if (!cam) why = "no camera in the scene";
      else if (ResolveTargetPoint(ev.target, &world, &why)) {
        Vec3 s = cam->WorldToScreenPoint(world);
        screen = {s.x, s.y};
        why.clear();
      }
      // A non-empty reason is the failure signal, which is why a successful lookup clears it.
      if (!why.empty()) {
        ++failures_;
        LogError(file_ + ":" + std::to_string(ev.line) + ": frame " + std::to_string(frame) + ": target " +
                 ev.target + ": " + why);
        // The cursor has already moved on, so a failed event is not retried on a later frame.
        continue;
      }
    }
    PointerEvent::Type type = ev.action == ReplayEvent::Down ? PointerEvent::Down
                              : ev.action == ReplayEvent::Up ? PointerEvent::Up
                                                             : PointerEvent::Move;
    in.pointer.push_back({type, screen});
  }
}

}  // namespace ss
