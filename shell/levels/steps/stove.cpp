// A press on one of the stove's switches, and the stove with the stirring hand.
#include "shell/levels/level_controller.h"

namespace ss {

StoveChainRow StoveChainOf(Ref<BoxCollider> onSwitch, Ref<BoxCollider> offSwitch, Ref<UIText> display,
                           Ref<SceneObject> hand, Ref<ParticleEffect> firework) {
  StoveChainRow row;
  row.stove.onSwitch = onSwitch;
  row.stove.offSwitch = offSwitch;
  row.stove.display = display;
  row.hand = hand;
  row.firework = firework;
  return row;
}

// A miss returns false before anything changes, so callers can use the result to decide whether to
// advance their state.
bool LevelController::PressStoveSwitch(const StoveRow& stove, bool on) {
  if (!ColliderHit(on ? stove.onSwitch.get() : stove.offSwitch.get())) return false;
  Click();
  HideHint();
  if (stove.display) stove.display->text = on ? stove.onText : stove.offText;
  return true;
}

void LevelController::StoveChain(const StoveChainRow& row, bool& isOn, bool* isOff) {
  // Each call serves one stage: switch on, then pick up the hand while the row has one, then
  // switch off. A null isOff leaves out the last stage.
  if (!isOn) {
    if (!PressStoveSwitch(row.stove, true)) return;
    // Set before switchedOn runs, so the callback already sees the stove as on.
    isOn = true;
    if (row.switchedOn) row.switchedOn();
    if (row.hand && row.handComesWithStove) MoveYTo(row.hand, row.handY, row.handTime);
  } else if (row.hand) {
    if (SpriteHit(row.hand)) PickUpWithHint(row.hand, row.handHintFrom, row.handHintTo);
  } else if (isOff && !*isOff) {
    if (!PressStoveSwitch(row.stove, false)) return;
    *isOff = true;
    ShowNextButton();
  }
}

void LevelController::StirringDone(const StoveChainRow& row, Ref<SceneObject>& hand) {
  // A row filled from this emptied field has no hand, which is what lets StoveChain reach its
  // switch-off stage.
  hand = nullptr;
  stop = false;
  Poof(row.firework);
  ShowHint(row.offHintFrom, row.offHintTo);
}

}  // namespace ss
