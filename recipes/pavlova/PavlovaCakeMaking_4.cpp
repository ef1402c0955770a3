// Pavlova level 4: bake, paint the cream, top with fruit; the recipe is complete.
#include "recipes/pavlova/PavlovaCakeMaking_4.h"

#include "platform/ui/button_call.h"

namespace ss {

namespace {
constexpr float kCreamStep = 0.005f;
// The hint while the cone or the fruit plate is held points at the cake.
constexpr Vec3 kCakeHintFrom{0, -1.02f, 0}, kCakeHintTo{0, -0.89f, 0};
}  // namespace

void PavlovaCakeMaking_4::Fields(FieldVisitor& v) {
  v.Public("ovenObject", ovenObject);
  v.Public("ovenOpenDoor", ovenOpenDoor);
  v.Public("ovenCloseDoor", ovenCloseDoor);
  v.Public("ovenLoadingBarFill", ovenLoadingBarFill);
  v.Public("ovenOnButton", ovenOnButton);
  v.Public("ovenOffButton", ovenOffButton);
  v.Public("trayObject", trayObject);
  v.Private("isTrayPlacedToOven", isTrayPlacedToOven);
  v.Public("creamBowlObject", creamBowlObject);
  v.Public("creamConeObject", creamConeObject);
  v.Public("mixtureCollider", mixtureCollider);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("mixtureLayerCompleteButton", mixtureLayerCompleteButton);
  v.Private("isCreamPasted", isCreamPasted);
  v.Public("fruitPlate", fruitPlate);
  v.Public("fruitLayerOnCake", fruitLayerOnCake);
  v.Public("ovenWorkingSound", ovenWorkingSound);
  v.Public("fruitPouringSound", fruitPouringSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void PavlovaCakeMaking_4::Start() {
  TakeCamera(true);
  afterRateUs();
}

void PavlovaCakeMaking_4::afterRateUs() {
  BindApplianceButtons(ovenOnButton, ovenOffButton, CallOn(this, &PavlovaCakeMaking_4::TurnOnTheOven),
                       CallOn(this, &PavlovaCakeMaking_4::TurnOffTheOven));
  mixtureLayerCompleteButton->GetComponent<UIButton>()->AddListener(
      CallOn(this, &PavlovaCakeMaking_4::OnCreamComplete));
  MoveTo(trayObject, {2.92f, -2.13f, 0}, 1);  // the tray can be grabbed while it comes in
}

void PavlovaCakeMaking_4::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isTrayPlacedToOven) {
    if (SpriteHit(trayObject)) PickUpWithHint(trayObject, {0, 0, 0}, {0, 0.25f, 0});
    return;
  }
  SceneObject* item = isCreamPasted ? fruitPlate.get() : creamConeObject.get();
  if (!SpriteHit(item)) return;
  HideHint();  // the hint of the step moves over to the cake
  PickUpWithHint(item, kCakeHintFrom, kCakeHintTo);
}

void PavlovaCakeMaking_4::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isTrayPlacedToOven) {
    if (ovenObject->bounds().Contains(trayObject->position())) PutTrayIntoOven();
  } else if (!isCreamPasted) {
    PipeCream();
  } else if (fruitPlate) {
    if (mixtureCollider->bounds().Contains(fruitPlate->position())) PourFruit();
  }
}

// The tray slides in at a tilt, the door shuts and the on button comes alive.
void PavlovaCakeMaking_4::PutTrayIntoOven() {
  isTrayPlacedToOven = true;
  ApplianceLoad(Oven());  // stop stays set through the whole oven phase
}

ApplianceRow PavlovaCakeMaking_4::Oven() const {
  ApplianceRow oven = BakingOven(ovenObject, ovenOpenDoor, ovenCloseDoor, ovenLoadingBarFill, ovenOnButton,
                                 ovenOffButton, trayObject, ovenWorkingSound);
  oven.loadBurst = smokePoofPS;  // the burst at the oven
  oven.bakedChild = "Pavlova layer";
  oven.unloadBurst = fireworkPS;
  return oven;
}

void PavlovaCakeMaking_4::TurnOnTheOven() { ApplianceRun(Oven()); }

void PavlovaCakeMaking_4::TurnOffTheOven() {
  ApplianceUnload(Oven(), [this] { OvenGone(); });
}

// The oven has popped away: the cone jumps in and painting is switched on.
void PavlovaCakeMaking_4::OvenGone() {
  stop = false;
  mixtureLayer->stopTouch = false;
  loadingBarBg->SetActive(true);
  ShowHint({-2.826f, -0.746f, 0}, {-2.826f, -0.563f, 0});
  JumpTo(creamConeObject, {-2.78f, -1.32f, 0}, 1, 1, 1);
}

// Frames with the nozzle (the cone's first child) over the cake fill the bar; the
// bar's own limit makes the 201st frame land exactly on 1.
void PavlovaCakeMaking_4::PipeCream() {
  Vec3 nozzle = selectedItem->GetChild(0)->position();
  if (!mixtureCollider->bounds().Contains(nozzle)) return;
  loadingBarFillAmount->SetFillAmount(loadingBarFillAmount->fillAmount() + kCreamStep);
  if (loadingBarFillAmount->fillAmount() == 1 && loadingBarBg->activeSelf()) {
    HideHint();
    Cheer();
    loadingBarBg->SetActive(false);
    mixtureLayerCompleteButton->SetActive(true);
    stop = false;  // the cone stays held; its release puts it back
  }
}

void PavlovaCakeMaking_4::OnCreamComplete() {
  mixtureLayerCompleteButton->SetActive(false);
  stop = false;
  mixtureLayer->Clear();
  JumpTo(creamConeObject, {-5.72f, -1.32f, 0}, 1, 1, 1).WhenDone([this] {
    Poof(fireworkPS, OvenPosition());
    MoveYTo(fruitPlate, -2.17f, 1);
    isCreamPasted = true;
  });
}

// The plate tips as it hops over the cake and pours the fruit on it; it turns back
// with the fruit still rolling, then leaves, and the finished cake comes forward.
void PavlovaCakeMaking_4::PourFruit() {
  PourRow row;
  row.spot = {0.645f, -0.689f, 0};
  row.tilt = {0, 0, 21.631f};
  row.tiltTime = 1;
  row.tiltWhileHopping = true;
  row.tipBackOnTime = true;  // it turns back with the fruit still rolling
  row.loop = fruitPouringSound;
  row.contents = "Fruits";
  row.pourTime = 3;
  row.fillTarget = [this] { return ScaleTo(fruitLayerOnCake, 0.8f, 3); };
  row.burst = fireworkPS;
  row.burstAt = PourRow::BurstAt::Point;
  row.burstPoint = OvenPosition();
  row.exit = PourRow::Exit::Stay;
  row.done = [this] {
    MoveYTo(fruitPlate, -4.33f, 1).WhenDone([this] {
      MoveYTo(trayObject, -1.44f, 1);
      ScaleTo(trayObject, 1.2f, 1).WhenDone([this] {
        WriteCompletionMark();
        ShowNextButton();
      });
    });
  };
  SceneObject* plate = TakeOutOfDrag();  // stop stays set to the end of the level
  Cheer();
  Pour(plate, row);
}

void PavlovaCakeMaking_4::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
