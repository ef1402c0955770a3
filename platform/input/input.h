// Input: one pointer (mouse or first finger) and the back key, as seen in one frame.
// The host collects the frame's events; a press and a release in the same frame
// show as both "went down" and "went up", with the pointer not held.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace ss {

struct PointerEvent {
  enum Type { Down, Move, Up } type = Move;
  Vec2 screen;  // pixels, origin bottom left
};

struct FrameInput {
  std::vector<PointerEvent> pointer;
  bool back = false;  // the back key went down this frame
  bool backUp = false;  // the back key came up this frame (after going down, if both)
  // The window lost focus or was minimised (false), or came back (true), this frame.
  std::optional<bool> windowActive;
  bool muteKey = false;  // the sound on/off key went down this frame
  // The keyboard's way through a panel: Tab and the arrows move the focus (+1
  // on, -1 back, per press), Enter or Space acts on it (and may be held).
  int focusStep = 0;
  bool enterDown = false, enterUp = false;
  int otherEvents = 0;  // further input events (keys, wheel) that give the GUI an extra pass
};

class Input {
 public:
  void BeginFrame(const FrameInput& in);
  bool GetMouseButtonDown() const { return down_ && !captured_; }
  bool GetMouseButton() const { return held_ && !captured_; }
  bool GetMouseButtonUp() const { return up_ && !captured_; }
  Vec3 mousePosition() const { return {pos_.x, pos_.y, 0}; }
  bool GetBackKeyDown() const { return back_ && !captured_; }
  // Down this frame, or down before and not yet up.
  bool GetBackKey() const { return backHeld_ && !captured_; }

  // A full-screen overlay (a test ad) takes the pointer and the back key from the
  // scene while it shows; it reads them itself through the raw state.
  void SetCaptured(bool captured) { captured_ = captured; }
  bool captured() const { return captured_; }
  bool RawDown() const { return down_; }
  bool RawUp() const { return up_; }
  int eventCount() const { return events_; }
  int FocusStep() const { return captured_ ? 0 : focusStep_; }
  bool GetEnterKeyDown() const { return enterDown_ && !captured_; }
  bool GetEnterKey() const { return enterHeld_ && !captured_; }  // down, or held since

 private:
  bool down_ = false, up_ = false, held_ = false, back_ = false, physicallyDown_ = false, captured_ = false;
  bool backHeld_ = false, backStillDown_ = false;
  Vec2 pos_;
  int events_ = 0;
  int focusStep_ = 0;
  bool enterDown_ = false, enterHeld_ = false;
};

}  // namespace ss
