// Baklava level 4: bake the tray; the last baklava level writes the completion mark.
#include "recipes/baklava/Baklava_4.h"

#include "platform/ui/button_call.h"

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
  ApplianceLoad(Oven());  // stop stays set to the end of the level
}

ApplianceRow Baklava_4::Oven() const {
  ApplianceRow oven = BakingOven(ovenObject, ovenOpenDoor, ovenCloseDoor, ovenLoadingBarFill, ovenOnButton,
                                 ovenOffButton, trayObject, ovenWorkingSound);
  oven.loadBurst = magicPoofPS;  // the burst at the oven
  oven.outScale = 0.88f;
  oven.unloadBurst = fireworkPS;
  return oven;
}

void Baklava_4::TurnOnTheOven() { ApplianceRun(Oven()); }

void Baklava_4::TurnOffTheOven() {
  ApplianceUnload(Oven(), [this] {
    stop = false;
    MoveYTo(trayObject, -0.97f, 1).WhenDone([this] {
      WriteCompletionMark();
      ShowNextButton();
    });
  });
}

void Baklava_4::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
