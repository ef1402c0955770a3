// Baklava level 4: bake the tray; the last baklava level writes the completion mark.
#include "recipes/baklava/Baklava_4.h"

#include "shell/button_call.h"

namespace ss {

void Baklava_4::Fields(FieldVisitor& v) {
  v.Public("ovenObject", ovenObject);
  v.Public("ovenOpenDoor", ovenOpenDoor);
  v.Public("ovenCloseDoor", ovenCloseDoor);
  v.Public("ovenLoadingBarFill", ovenLoadingBarFill);
  v.Public("ovenOnButton", ovenOnButton);
  v.Public("ovenOffButton", ovenOffButton);
  v.Public("trayObject", trayObject);
  v.Private("isTrayPlacedToOven", isTrayPlacedToOven);
  v.Public("ovenWorkingSound", ovenWorkingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void Baklava_4::Start() {
  TakeCamera(true);
  ovenOnButton->interactable = false;
  ovenOffButton->interactable = false;
  ovenOnButton->AddListener(CallOn(this, &Baklava_4::TurnOnTheOven));
  ovenOffButton->AddListener(CallOn(this, &Baklava_4::TurnOffTheOven));
  MoveYTo(trayObject, -2.34f, 1);  // the tray can be grabbed while it comes in
}

void Baklava_4::BurstAtOven(ParticleEffect* effect) {
  if (Sound()) Sound()->PlayEffect(Sound()->hitPSEffect);
  if (!effect) return;
  effect->object()->SetPosition(ovenObject->object()->position());
  effect->Play();
}

void Baklava_4::OnTouchBegin() {
  TakeLocation();
  if (stop || isTrayPlacedToOven) return;
  if (SpriteHit(trayObject)) PickUpWithHint(trayObject, {0, 0, 0}, {0, 0.25f, 0});
}

void Baklava_4::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isTrayPlacedToOven && ovenObject->bounds().Contains(trayObject->position())) PutTrayIntoOven();
}

// The tray tips back into the oven, the door shuts and the on button comes alive.
void Baklava_4::PutTrayIntoOven() {
  isTrayPlacedToOven = true;
  selectedItem = nullptr;  // stop stays set to the end of the level
  SetSortingLayer(trayObject, "Default");
  HideHint();
  Cheer();
  ScaleTo(trayObject, 0.7f, 1);
  MoveTo(trayObject, {0.029f, -0.745f, 0}, 1);
  RotateTo(trayObject, {41.48f, 0, 0}, 1).WhenDone([this] {
    BurstAtOven(magicPoofPS);
    ovenOpenDoor->SetActive(false);
    ovenCloseDoor->SetActive(true);
    ovenOnButton->interactable = true;
    ShowHint({-0.937f, 1.199f, 0}, {-0.937f, 1.306f, 0});
  });
}

void Baklava_4::TurnOnTheOven() {
  HideHint();
  ovenOnButton->interactable = false;
  Sound()->PlayLoop(ovenWorkingSound);
  if (SceneObject* cooked = trayObject->Find("cookedLayer"))
    ColorTo(cooked->GetComponent<SpriteView>(), {1, 1, 1, 1}, 3);
  FillTo(ovenLoadingBarFill, 1, 3).WhenDone([this] {
    ovenOffButton->interactable = true;
    ShowHint({0.932f, 1.199f, 0}, {0.932f, 1.306f, 0});
  });
}

void Baklava_4::TurnOffTheOven() {
  Sound()->StopLoop();
  HideHint();
  ovenOffButton->interactable = false;
  ovenCloseDoor->SetActive(false);
  ovenOpenDoor->SetActive(true);
  Cheer();
  ScaleTo(trayObject, 0.88f, 1);
  MoveTo(trayObject, {0, -1.6f, 0}, 1);
  RotateTo(trayObject, {0, 0, 0}, 1).WhenDone([this] {
    ovenCloseDoor->SetActive(true);
    ovenOpenDoor->SetActive(false);
    BurstAtOven(fireworkPS);
    SceneObject* oven = ovenObject->object();
    JumpTo(oven, {0, -0.38f, 0}, 1, 1, 1);
    ScaleTo(oven, 0.f, 1).WithEase(Ease::OutBack).WhenDone([this] {
      stop = false;
      MoveYTo(trayObject, -0.97f, 1).WhenDone([this] {
        WriteCompletionMark();
        ShowNextButton();
      });
    });
  });
}

void Baklava_4::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
