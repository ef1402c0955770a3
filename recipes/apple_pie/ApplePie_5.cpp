// Apple pie level 5: bake the pie; the last apple pie level writes the completion mark.
#include "recipes/apple_pie/ApplePie_5.h"

#include "platform/ui/button_call.h"

namespace ss {

void ApplePie_5::Fields(FieldVisitor& v) {
  v.Public("ovenObject", ovenObject);
  v.Public("ovenOpenDoor", ovenOpenDoor);
  v.Public("ovenCloseDoor", ovenCloseDoor);
  v.Public("ovenLoadingBarFill", ovenLoadingBarFill);
  v.Public("ovenOnButton", ovenOnButton);
  v.Public("ovenOffButton", ovenOffButton);
  v.Public("trayObject", trayObject);
  v.Public("fruitPotObject", fruitPotObject);
  v.Private("isTrayPlacedToOven", isTrayPlacedToOven);
  v.Public("ovenWorkingSound", ovenWorkingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void ApplePie_5::Start() {
  TakeCamera(true);
  ovenOnButton->interactable = false;
  ovenOffButton->interactable = false;
  ovenOnButton->AddListener(CallOn(this, &ApplePie_5::TurnOnTheOven));
  ovenOffButton->AddListener(CallOn(this, &ApplePie_5::TurnOffTheOven));
  MoveYTo(trayObject, -2.17f, 0.5f);  // the tray comes in
}

void ApplePie_5::OnTouchBegin() {
  TakeLocation();
  if (stop || isTrayPlacedToOven) return;
  if (SpriteHit(trayObject)) PickUpWithHint(trayObject, {0, 0, 0}, {0, 0.25f, 0});
}

void ApplePie_5::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isTrayPlacedToOven && ovenObject->bounds().Contains(trayObject->position())) {
    isTrayPlacedToOven = true;
    ApplianceLoad(Oven());  // the tray tips back into the oven; stop stays set
  }
}

ApplianceRow ApplePie_5::Oven() const {
  ApplianceRow oven = BakingOven(ovenObject, ovenOpenDoor, ovenCloseDoor, ovenLoadingBarFill, ovenOnButton,
                                 ovenOffButton, trayObject, ovenWorkingSound);
  oven.loadBurst = magicPoofPS;  // the burst at the tray as it is in
  oven.loadBurstAt = ApplianceRow::BurstAt::Dish;
  oven.unloadBurst = magicPoofPS;  // and at the centre as the oven hops away
  oven.unloadBurstAt = ApplianceRow::BurstAt::Origin;
  return oven;
}

void ApplePie_5::TurnOnTheOven() { ApplianceRun(Oven()); }

void ApplePie_5::TurnOffTheOven() {
  ApplianceUnload(Oven(), [this] {
    stop = false;
    SceneObject* cream = trayObject->Find("Cream");
    ScaleTo(cream, 1.f, 1).WhenDone([this] { CreamOnThePie(); });
  });
}

// The pie and the fruit pot slide into their places; the recipe is done at once,
// without waiting for them.
void ApplePie_5::CreamOnThePie() {
  MoveYTo(trayObject, -1.41f, 1);
  MoveYTo(fruitPotObject, -0.79f, 1);
  WriteCompletionMark();
  ShowNextButton();
}

void ApplePie_5::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
