// A press on one of the stove's switches.
#include "shell/levels/level_controller.h"

namespace ss {

bool LevelController::PressStoveSwitch(const StoveRow& stove, bool on) {
  if (!ColliderHit(on ? stove.onSwitch.get() : stove.offSwitch.get())) return false;
  Click();
  HideHint();
  if (stove.display) stove.display->text = on ? stove.onText : stove.offText;
  return true;
}

}  // namespace ss
