// Pavlova level 1: line the tray, set the pot, trace the circle, pour the flour.
#include "recipes/pavlova/PavlovaCakeMaking_1.h"

#include "shell/services/ad_service.h"

namespace ss {

namespace {
// The hint of every step of this level points at the tray.
constexpr Vec3 kHintFrom{-1.04f, -0.73f, 0}, kHintTo{-1.04f, -0.27f, 0};
constexpr float kHintAngle = 138.14f;
}  // namespace

void PavlovaCakeMaking_1::Fields(FieldVisitor& v) {
  v.Public("trayObject", trayObject);
  v.Public("tissueBox", tissueBox);
  v.Public("tissuePaper", tissuePaper);
  v.Public("metalPot", metalPot);
  v.Private("isMetalPotPlaceInTray", isMetalPotPlaceInTray);
  v.Public("arrayOfDots", arrayOfDots);
  v.Private("arrayOfDotsTemp", arrayOfDotsTemp);
  v.Public("originalCircleLine", originalCircleLine);
  v.Public("handObject", handObject);
  v.Public("woodenBowl", woodenBowl);
  v.Public("floorPouringSound", floorPouringSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  // The common record without the progress bar: this level has none.
  v.Public("nextButton", nextButton);
  v.Public("indicator", indicator);
  PrivateRecord(v);
}

void PavlovaCakeMaking_1::Start() {
  TakeCamera(false);  // the scene's aspect stays as it is
  AdService::ShowInterstitial();
  AdService::HideBanner();
  MoveYTo(tissueBox, -0.94f, 1);  // stop stays clear: the box can be touched while it slides in
}

bool PavlovaCakeMaking_1::TrayHolds(SceneObject* item) const {
  return trayObject->bounds().Contains(item->position());
}

void PavlovaCakeMaking_1::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (tissueBox) {
    if (SpriteHit(tissueBox)) PullTissue();
  } else if (!isMetalPotPlaceInTray) {
    if (SpriteHit(metalPot)) PickUpRaisedWithHint(metalPot, kLift, kHintFrom, kHintTo, kHintAngle);
  } else if (!arrayOfDots.empty()) {
    if (SpriteHit(handObject)) PickUpRaised(handObject, kLift);
  } else if (woodenBowl) {
    if (SpriteHit(woodenBowl)) PickUpRaisedWithHint(woodenBowl, kLift, kHintFrom, kHintTo, kHintAngle);
  }
}

// Touching the box pulls the tissue out under the finger.
void PavlovaCakeMaking_1::PullTissue() {
  PickUp(tissuePaper, {.hint = HintPath{kHintFrom, kHintTo, kHintAngle}, .raiseOrder = kLift, .underFinger = true});
}

void PavlovaCakeMaking_1::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (tissueBox) {
    if (TrayHolds(selectedItem)) LineTray();
  } else if (!isMetalPotPlaceInTray) {
    if (TrayHolds(selectedItem)) PlacePot();
  } else if (!arrayOfDots.empty()) {
    TraceDots();
  } else if (woodenBowl) {
    if (TrayHolds(selectedItem)) PourFlour();
  }
}

void PavlovaCakeMaking_1::LineTray() {
  Ref<SceneObject> tissue = TakeOutOfDrag();
  RaiseSortingOrder(tissue, -kLift);
  Cheer();
  tissue->SetParent(trayObject->object());
  LocalMoveTo(tissue, {0, 0, 0}, 1);
  ScaleTo(tissue, Vec3{1, 1, 1}, 1).WhenDone([this] {
    Poof(fireworkPS, TrayPosition());
    MoveYTo(tissueBox, -5.15f, 1).WhenDone([this] {
      stop = false;
      tissueBox = nullptr;
      MoveYTo(metalPot, -0.04f, 1);
    });
  });
}

void PavlovaCakeMaking_1::PlacePot() {
  isMetalPotPlaceInTray = true;
  Ref<SceneObject> pot = TakeOutOfDrag();
  RaiseSortingOrder(pot, -kLift);
  Cheer();
  pot->SetParent(trayObject->object());
  LocalMoveTo(pot, {0, 0, 0}, 1).WhenDone([this] {
    Poof(magicPoofPS, TrayPosition());
    for (auto& dot : arrayOfDots) ColorTo(dot, {1, 1, 1, 1}, 1);
    MoveTo(handObject, {3.01f, -1.07f, 0}, 1);
    stop = false;  // the hand may be taken while it is still coming in
  });
}

// The hand stays in its box; its fingertip (first child) reaches at most one dot a frame.
void PavlovaCakeMaking_1::TraceDots() {
  Vec3 p = selectedItem->position();
  selectedItem->SetPosition({Clamp(p.x, -2.9f, 2.9f), Clamp(p.y, -5.2f, -0.75f), 0});
  Vec3 tip = handObject->GetChild(0)->position();
  for (size_t i = 0; i < arrayOfDots.size(); ++i) {
    if (!arrayOfDots[i]->bounds().Contains(tip)) continue;
    Ref<SpriteView> dot = arrayOfDots[i];
    dot->color = {0, 0, 0, 1};
    arrayOfDotsTemp.push_back(dot);
    arrayOfDots.erase(arrayOfDots.begin() + static_cast<long>(i));
    if (arrayOfDots.empty()) CircleTraced();
    return;
  }
}

void PavlovaCakeMaking_1::CircleTraced() {
  stop = false;
  selectedItem = nullptr;  // the hand stays where it is, still lifted
  Cheer();
  for (auto& dot : arrayOfDotsTemp) ColorTo(dot, {1, 1, 1, 0}, 1);
  ColorTo(originalCircleLine, {1, 1, 1, 1}, 1).WhenDone([this] {
    Poof(magicPoofPS, TrayPosition());
    MoveYTo(handObject, -6.33f, 1).WhenDone([this] { MoveYTo(metalPot, -6.02f, 1); });
    MoveYTo(woodenBowl, -1.01f, 1);
  });
}

// The bowl slides over the tray tipping, then shakes and sweeps across it while the
// flour runs out; tipped back it leaves and the level is done.
void PavlovaCakeMaking_1::PourFlour() {
  isMetalPotPlaceInTray = true;
  PourRow row;
  row.spot = {-2.38f, -1.06f, 0};
  row.hopStraight = true;
  row.jumpTime = 0.5f;
  row.tilt = {0, -32.41f, 0};
  row.tiltWhileHopping = true;
  row.stream = "FlourPS";
  row.loop = floorPouringSound;
  row.contents = "Flour";
  row.contentsMove = Vec3{-0.956f, 0.01f, 0};
  row.pourTime = 3;
  row.whilePouring = [this] { RotateTo(woodenBowl, {0, -32.41f, 10}, 0.25f).WithLoops(8); };
  row.fillTarget = [this] { return MoveXTo(woodenBowl, 1.77f, 3); };  // the sweep ends the pour
  row.burst = fireworkPS;
  row.burstAt = PourRow::BurstAt::Point;
  row.burstPoint = TrayPosition();
  row.exit = PourRow::Exit::Stay;
  row.done = [this] { MoveYTo(woodenBowl, -5.2f, 1).WhenDone([this] { ShowNextButton(); }); };
  SceneObject* bowl = TakeOutOfDrag();  // stop stays set until the scene ends
  RaiseSortingOrder(bowl, -kLift);
  Cheer();
  Pour(bowl, row);
}

void PavlovaCakeMaking_1::OnTouchEnded() {
  if (!selectedItem) return;
  ReleaseSelectedRaised(kLift, [this] {
    if (tissueBox) tissuePaper->SetPosition({0, -10, 0});
  });
}

}  // namespace ss
