// Replay files: input events by frame, one per line, `FRAME ACTION [TARGET]`.
//   # comment lines and trailing comments are ignored
//   120 down @Baklava_1.sugerBowl
//   121 move 0.5 -0.2
//   160 up
//   200 back
// ACTION is down, move, up or back. TARGET (see targets.h) is needed by down and
// move, optional for up (release where the pointer is), not allowed for back.
// Frames count from 0 and never go backwards. Parsing is pure (text in, events or
// an error naming file and line out), so it can be tested and fuzzed on its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace ss {

struct ReplayEvent {
  enum Action { Down, Move, Up, Back } action = Move;
  long long frame = 0;
  std::string target;  // empty: none
  int line = 0;        // 1-based line in the file, for messages
};

// Parses a whole replay text. On failure returns false and sets *error to
// "FILE:LINE: what is wrong" (FILE as given).
bool ParseReplay(const std::string& text, const std::string& file, std::vector<ReplayEvent>* out,
                 std::string* error);
// Reads and parses a replay file; an unreadable file is an error naming it.
bool LoadReplayFile(const std::string& path, std::vector<ReplayEvent>* out, std::string* error);

// Feeds a parsed replay into the frames of a run: targets are resolved against
// the scene as it stands when the frame begins, and converted to screen pixels
// through the main camera.
class ReplayPlayer {
 public:
  ReplayPlayer(std::vector<ReplayEvent> events, std::string file)
      : events_(std::move(events)), file_(std::move(file)) {}
  // Adds the events of `frame` to `in`. A target that cannot be resolved now is
  // logged as an error naming file and line, and the event is skipped.
  void Feed(long long frame, FrameInput& in);
  bool finished() const { return next_ >= events_.size(); }
  int failures() const { return failures_; }

 private:
  std::vector<ReplayEvent> events_;
  std::string file_;
  size_t next_ = 0;
  int failures_ = 0;
};

}  // namespace ss
