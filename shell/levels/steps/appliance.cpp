// Loading, running and unloading an oven or a freezer.
#include "shell/levels/level_controller.h"

namespace ss {

// Takes a dish through an appliance in three stages: ApplianceLoad ends by enabling the on button,
// ApplianceRun by enabling the off button, and ApplianceUnload by handing over to whenGone. Each
// starts its tweens and returns, leaving the closing steps to a WhenDone callback. BakingOven only
// fills in a row for them; bursts, times and the out pose stay at the row's defaults.
ApplianceRow BakingOven(Ref<BoxCollider> body, Ref<SceneObject> openDoor, Ref<SceneObject> closeDoor,
                        Ref<FillImage> bar, Ref<UIButton> onButton, Ref<UIButton> offButton,
                        Ref<SceneObject> tray, SoundClipRef hum) {
  ApplianceRow oven;
  oven.body = body;
  oven.openDoor = openDoor;
  oven.closeDoor = closeDoor;
  oven.bar = bar;
  oven.onButton = onButton;
  oven.offButton = offButton;
  oven.dish = tray;
  oven.hum = hum;
  oven.loadScale = 0.7f;
  oven.loadPosition = {0.029f, -0.745f, 0};
  oven.loadRotation = {41.48f, 0, 0};
  oven.onHintFrom = {-0.937f, 1.199f, 0};
  oven.onHintTo = {-0.937f, 1.306f, 0};
  oven.offHintFrom = {0.932f, 1.199f, 0};
  oven.offHintTo = {0.932f, 1.306f, 0};
  return oven;
}

// A missing body or dish gives the origin, the same as BurstAt::Origin.
Vec3 LevelController::BurstPlace(ApplianceRow::BurstAt at, const ApplianceRow& a) const {
  switch (at) {
    case ApplianceRow::BurstAt::Body: return a.body ? a.body->object()->position() : Vec3{};
    case ApplianceRow::BurstAt::Dish: return a.dish ? a.dish->position() : Vec3{};
    case ApplianceRow::BurstAt::Origin: break;
  }
  return {};
}

void LevelController::ApplianceLoad(const ApplianceRow& a, std::function<void()> loaded) {
  // With the selection cleared, the coming release does nothing and cannot snap the dish back
  // while it slides in.
  selectedItem = nullptr;
  SetSortingLayer(a.dish, "Default");
  HideHint();
  Cheer();
  ScaleTo(a.dish, a.loadScale, a.loadTime);
  MoveTo(a.dish, a.loadPosition, a.loadTime);
  // All three tweens last loadTime, so the end of the rotation stands for the whole move. The
  // callback holds its own copy of the row because it runs after this call has returned.
  RotateTo(a.dish, a.loadRotation, a.loadTime).WhenDone([this, a, loaded] {
    if (!a.body) return;
    Poof(a.loadBurst, BurstPlace(a.loadBurstAt, a));
    if (a.openDoor) a.openDoor->SetActive(false);
    if (a.closeDoor) a.closeDoor->SetActive(true);
    if (a.onButton) a.onButton->interactable = true;
    ShowHint(a.onHintFrom, a.onHintTo);
    if (loaded) loaded();
  });
}

void LevelController::ApplianceRun(const ApplianceRow& a) {
  HideHint();
  if (a.onButton) a.onButton->interactable = false;
  if (Sound()) Sound()->PlayLoop(a.hum);
  // Without a dish, a child name or a matching child the colour change is skipped, but the bar
  // still fills and the off button still comes on.
  if (SceneObject* baked = a.dish && a.bakedChild ? a.dish->Find(a.bakedChild) : nullptr)
    ColorTo(baked->GetComponent<SpriteView>(), {1, 1, 1, 1}, a.runTime);
  Ref<UIButton> off = a.offButton;
  Vec3 from = a.offHintFrom, to = a.offHintTo;
  FillTo(a.bar, 1, a.runTime).WhenDone([this, off, from, to] {
    if (off) off->interactable = true;
    ShowHint(from, to);
  });
}

void LevelController::ApplianceUnload(const ApplianceRow& a, std::function<void()> whenGone) {
  if (Sound()) Sound()->StopLoop();
  HideHint();
  if (a.offButton) a.offButton->interactable = false;
  if (a.closeDoor) a.closeDoor->SetActive(false);
  if (a.openDoor) a.openDoor->SetActive(true);
  Cheer();
  ScaleTo(a.dish, a.outScale, a.outTime);
  MoveTo(a.dish, a.outPosition, a.outTime);
  RotateTo(a.dish, a.outRotation, a.outTime).WhenDone([this, a, whenGone] {
    // With no body the sequence ends here and whenGone is not called.
    if (!a.body) return;
    if (a.closeDoor) a.closeDoor->SetActive(true);
    if (a.openDoor) a.openDoor->SetActive(false);
    SceneObject* body = a.body->object();
    Poof(a.unloadBurst, BurstPlace(a.unloadBurstAt, a));
    JumpTo(body, a.goneJump, 1, 1, 1);
    // The hand-over hangs on the shrink, so the level goes on once the body has reached scale 0.
    ScaleTo(body, 0.f, 1).WithEase(Ease::OutBack).WhenDone(whenGone);
  });
}

}  // namespace ss
