// Folds a frame's pointer events into the polled state the scripts read.
#include "platform/input/input.h"

namespace ss {

void Input::BeginFrame(const FrameInput& in) {
  down_ = up_ = false;
  back_ = in.back;
  backHeld_ = in.back || backStillDown_;
  backStillDown_ = backHeld_ && !in.backUp;
  events_ = static_cast<int>(in.pointer.size()) + (in.back ? 1 : 0) + in.otherEvents;
  for (const auto& e : in.pointer) {
    pos_ = e.screen;
    if (e.type == PointerEvent::Down && !physicallyDown_) {
      down_ = true;
      physicallyDown_ = true;
    } else if (e.type == PointerEvent::Up && physicallyDown_) {
      up_ = true;
      physicallyDown_ = false;
    }
  }
  // Held means down before and still down now, not pressed-and-released this frame.
  held_ = physicallyDown_;
  // The keyboard's focus keys (a panel's own way through its buttons).
  focusStep_ = in.focusStep;
  enterDown_ = in.enterDown;
  enterHeld_ = (enterHeld_ || in.enterDown) && !in.enterUp;
}

}  // namespace ss
