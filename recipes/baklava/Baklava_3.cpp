// Baklava level 3: layer the baklava in the tray, then cut it.
#include "recipes/baklava/Baklava_3.h"

#include "platform/engine/engine.h"
#include "shell/services/ad_service.h"

namespace ss {

namespace {
constexpr Vec3 kTilt{0, -28.37f, 0};
constexpr float kBowlExitY = -4.35f;
// Every layering pick-up points at the tray.
constexpr Vec3 kLayerHintFrom{-1.36f, -0.47f, 0}, kLayerHintTo{-1.36f, -0.09f, 0};
}  // namespace

void Baklava_3::Fields(FieldVisitor& v) {
  v.Public("trayObject", trayObject);
  v.Private("currentSortingOrder", currentSortingOrder);
  v.Public("part1RepeatTimes", part1RepeatTimes);
  v.Public("isPart1Done", isPart1Done);
  v.Public("tissueBoxPlate", tissueBoxPlate);
  v.Public("tissuePaper", tissuePaper);
  v.Private("isTissuePlaced", isTissuePlaced);
  v.Public("oilBowl", oilBowl);
  v.Public("oilSpoon", oilSpoon);
  v.Public("oilBrush", oilBrush);
  v.Public("oilLayerOnTrayForSpoon", oilLayerOnTrayForSpoon);
  v.Private("currentOilLayerToSpoil", currentOilLayerToSpoil);
  v.Public("oilLayerOnTrayForBrushing", oilLayerOnTrayForBrushing);
  v.Private("currentOilLayerToBrush", currentOilLayerToBrush);
  v.Private("isOilTouchToPaper", isOilTouchToPaper);
  v.Private("isOilBrushToPaper", isOilBrushToPaper);
  v.Public("pistaBowl", pistaBowl);
  v.Public("pistaLayerOnTray", pistaLayerOnTray);
  v.Private("currentPistaLayer", currentPistaLayer);
  v.Private("isPistaDone", isPistaDone);
  v.Public("isPart2Done", isPart2Done);
  v.Public("handObject", handObject);
  v.Public("lineObject", lineObject);
  v.Private("currentLine", currentLine);
  v.Public("arrayOfHorizontalPoints", arrayOfHorizontalPoints);
  v.Public("arrayOfVerticalPoints", arrayOfVerticalPoints);
  v.Public("oilPouringSound", oilPouringSound);
  v.Public("cardimonPouringSound", cardimonPouringSound);
  v.Public("mixingSound", mixingSound);
  v.Public("VegeCutSound", VegeCutSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void Baklava_3::Start() {
  TakeCamera(false);  // this level keeps the camera's aspect as it is
  AdService::HideBanner();
  MoveYTo(tissueBoxPlate, -1.07f, 1);
  loadingBarBg->SetActive(true);
}

// --- helpers -----------------------------------------------------------------

// The layering pick-up: the item jumps under the finger.
void Baklava_3::Grab(SceneObject* item, bool click) {
  PickUp(item, {.hint = HintPath{kLayerHintFrom, kLayerHintTo}, .underFinger = true, .click = click});
}

// A clone of a template laid in the tray, drawn above every earlier layer.
SpriteView* Baklava_3::LayerInTray(SceneObject* source, Vec3 where) {
  SceneObject* layer = engine().world.Copy(source, where);
  layer->SetActive(true);
  layer->SetParent(trayObject->object());
  auto* sprite = layer->GetComponent<SpriteView>();
  sprite->sortingOrder = currentSortingOrder + 1;
  currentSortingOrder += 1;
  return sprite;
}

std::vector<Ref<BoxCollider>>* Baklava_3::CurrentMarkers() {
  if (!arrayOfHorizontalPoints.empty()) return &arrayOfHorizontalPoints;
  if (!arrayOfVerticalPoints.empty()) return &arrayOfVerticalPoints;
  return nullptr;
}

// --- touch begin -------------------------------------------------------------

void Baklava_3::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isPart1Done) {
    if (!isTissuePlaced) {
      if (SpriteHit(tissueBoxPlate)) {
        Click();  // before the new sheet is shown; its grab makes no second click
        SceneObject* sheet = engine().world.Copy(tissuePaper, location);
        sheet->SetActive(true);
        Grab(sheet, false);
        return;
      }
    } else if (!isOilTouchToPaper) {
      if (SpriteHit(oilSpoon)) {
        Grab(oilSpoon);
        return;
      }
    } else if (!isOilBrushToPaper) {
      if (SpriteHit(oilBrush)) {
        Grab(oilBrush);
        return;
      }
    } else if (!isPistaDone) {
      if (SpriteHit(pistaBowl)) {
        Grab(pistaBowl);
        return;
      }
    }
  }
  TakeKnife();
}

bool Baklava_3::TakeKnife() {
  // While layering the knife waits below the screen and must not be taken: an edge
  // of it can peek in, and a knife dropped on the tray would be laid as a sheet.
  if (isPart2Done || !isPart1Done) return false;
  std::vector<Ref<BoxCollider>>* markers = CurrentMarkers();
  return markers && LevelController::TakeKnife(Knife(), *markers);
}

// --- touch moved -------------------------------------------------------------

void Baklava_3::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (LayeringStep()) return;
  CuttingStep();
}

bool Baklava_3::LayeringStep() {
  if (isPart1Done) return false;
  const BoxBounds tray = trayObject->bounds();
  if (!isTissuePlaced) {
    if (selectedItem && tray.Contains(selectedItem->position())) LaySheet();
  } else if (!isOilTouchToPaper) {
    if (tray.Contains(oilSpoon->position())) {
      PourOil();
      return true;
    }
  } else if (!isOilBrushToPaper) {
    BrushStep();
  } else if (!isPistaDone) {
    if (tray.Contains(pistaBowl->position())) {
      PourPistachios();
      return true;
    }
  }
  return false;
}

// The sheet settles flat in the tray on top of everything laid so far.
void Baklava_3::LaySheet() {
  Ref<SceneObject> sheet = TakeOutOfDrag();
  currentSortingOrder += 1;
  for (auto* s : sheet->GetComponentsInActiveTree<SpriteView>()) {
    s->sortingLayerName = "Default";
    s->sortingOrder = currentSortingOrder;
  }
  Cheer();
  sheet->SetParent(trayObject->object());
  LocalMoveTo(sheet, {0, 0, 0}, 1);
  ScaleTo(sheet, Vec3{1, 1, 1}, 1).WhenDone([this] {
    Poof(magicPoofPS, trayObject->object()->position());
    MoveYTo(tissueBoxPlate, -5.15f, 1).WhenDone([this] {
      isTissuePlaced = true;
      stop = false;
      if (part1RepeatTimes != 0) {
        MoveYTo(oilBowl, 0.42f, 1);
        return;
      }
      isPart1Done = true;
      loadingBarBg->SetActive(false);
      MoveYTo(trayObject->object(), 0.28f, 1);
      MoveYTo(handObject, -1.4f, 1);
    });
  });
}

// Both pours into the tray: hop to the spot, tip, the stream and the contents run to
// the lip while the stream plays itself out, tip back, back to where it was taken.
PourRow Baklava_3::IntoTheTray(Vec3 spot, Vec3 lip, const SoundClipRef& loop) const {
  PourRow row;
  row.spot = spot;
  row.tilt = kTilt;
  row.streamMove = lip;
  row.stopStream = false;
  row.loop = loop;
  row.contentsMove = lip;
  row.exit = PourRow::Exit::MoveBack;
  row.back = previousPosition;
  return row;
}

// The spoon tips its oil into the tray: a puddle grows on a clear film that the
// brush will spread; then the spoon goes back to its bowl.
void Baklava_3::PourOil() {
  PourRow row = IntoTheTray({-0.21f, 0.24f, 0}, {-0.811f, -0.402f, 0}, oilPouringSound);
  row.fillTarget = [this] {
    currentOilLayerToBrush = LayerInTray(oilLayerOnTrayForBrushing, oilLayerOnTrayForBrushing->position());
    currentOilLayerToSpoil = LayerInTray(oilLayerOnTrayForSpoon, oilLayerOnTrayForSpoon->position());
    return ScaleTo(currentOilLayerToSpoil->object(), Vec3{1, 1, 1}, 2);
  };
  row.burst = fireworkPS;
  row.burstAt = PourRow::BurstAt::Point;
  row.burstPoint = trayObject->object()->position();
  PourDropped(row, [this] { OilSpoonBack(oilSpoon); });
}

// The spoon is back in its bowl; the bowl leaves with it and the brush comes in.
void Baklava_3::OilSpoonBack(Ref<SceneObject> spoon) {
  SetSortingLayer(spoon, "Default");
  isOilTouchToPaper = true;
  MoveYTo(oilBowl, kBowlExitY, 1).WhenDone([this, spoon] {
    const Vec3 lip{-0.675f, -0.252f, 0};
    if (SceneObject* ps = spoon->Find("PS")) ps->SetLocalPosition(lip);
    if (SceneObject* oil = spoon->Find("itemLayer")) {
      oil->SetLocalScale({1, 1, 1});
      oil->SetLocalPosition(lip);
    }
    MoveYTo(oilBrush, -1.79f, 1);
  });
}

// A frame of the brush tip (its first child) in the tray: the film grows, the
// puddle goes. The progress is the film's own alpha; the bar counts the cycles.
void Baklava_3::BrushStep() {
  ContinuousRow row;
  row.target = trayObject;
  row.contactAtPoint = true;
  row.loop = mixingSound;
  row.keepLoopOffContact = true;
  row.doneAt = 1;
  row.drivesBar = false;
  row.fading = {currentOilLayerToSpoil};
  row.fadeRate = 1;
  row.mixture = currentOilLayerToBrush;
  row.mixtureAlpha = ContinuousRow::MixtureAlpha::Value;
  row.exitY = -5.14f;
  row.whenGone = [this] {
    oilBrush->SetPosition({previousPosition.x, oilBrush->position().y, 0});
    Poof(fireworkPS, trayObject->object()->position());
    stop = false;
    isOilBrushToPaper = true;
    MoveYTo(pistaBowl, -1.12f, 1);
  };
  float u = currentOilLayerToBrush->color.a;
  ContinuousStep(oilBrush, row, u);
}

void Baklava_3::PourPistachios() {
  PourRow row = IntoTheTray({-2.21f, 0.28f, 0}, {-0.74f, -0.11f, 0}, cardimonPouringSound);
  row.whilePouring = [this] { MoveXTo(pistaBowl, 1.39f, 2); };
  row.fillTarget = [this] {
    currentPistaLayer = LayerInTray(pistaLayerOnTray, oilLayerOnTrayForBrushing->position());
    return ColorTo(currentPistaLayer, {1, 1, 1, 1}, 2);
  };
  row.burstSound = false;  // no burst here
  row.leaving = [this] { return PistaBowlBack(pistaBowl); };
  PourDropped(row, [this] { CycleDone(pistaBowl); });
}

// The bowl is back where it was taken, and leaves.
TweenHandle Baklava_3::PistaBowlBack(Ref<SceneObject> bowl) {
  SetSortingLayer(bowl, "Default");
  isPistaDone = true;
  return MoveYTo(bowl, kBowlExitY, 1);
}

// The pistachio bowl has left: the cycle is over and the plate of sheets comes back.
void Baklava_3::CycleDone(Ref<SceneObject> bowl) {
  if (SceneObject* ps = bowl->Find("PS")) ps->SetLocalPosition({0, 0, 0});
  if (SceneObject* nuts = bowl->Find("itemLayer")) {
    nuts->SetLocalScale({0.74f, 0.74f, 1});
    nuts->SetLocalPosition({0, 0, 0});
  }
  isTissuePlaced = false;
  isOilTouchToPaper = false;
  isOilBrushToPaper = false;
  isPistaDone = false;
  part1RepeatTimes -= 1;
  loadingBarFillAmount->SetFillAmount(loadingBarFillAmount->fillAmount() + 0.25f);
  if (part1RepeatTimes == 0) loadingBarBg->SetActive(false);
  MoveYTo(tissueBoxPlate, -1.07f, 1);
}

// --- cutting -----------------------------------------------------------------

// The knife of this level: the finished lines stay in the tray; a cut let go
// halfway must be started again at its first marker.
KnifeCutRow Baklava_3::Knife() {
  KnifeCutRow row;
  row.hand = handObject;
  row.lineTemplate = lineObject;
  row.lineParent = trayObject->object();
  row.cutSound = VegeCutSound;
  if (!arrayOfHorizontalPoints.empty()) {
    // After the last horizontal cut the knife turns a quarter for the vertical ones.
    row.allCut = [this] {
      RotateTo(handObject, {0, 0, 90}, 1, RotateMode::WorldAxisAdd);
      MoveTo(handObject, {2.1f, 0.49f, 0}, 1).WhenDone([this] { stop = false; });
    };
  } else {
    // After the last vertical cut the knife leaves and the level is finished.
    row.allCut = [this] {
      RotateTo(handObject, {0, 0, 0}, 1);
      MoveTo(handObject, {3.16f, -1.22f, 0}, 1).WhenDone([this] {
        MoveYTo(handObject, -7.23f, 1).WhenDone([this] {
          ShowNextButton();
          stop = false;
        });
      });
    };
  }
  return row;
}

void Baklava_3::CuttingStep() {
  if (isPart2Done) return;
  std::vector<Ref<BoxCollider>>* markers = CurrentMarkers();
  if (!markers) return;
  KnifeCut(Knife(), *markers, currentLine);
}

// --- touch ended -------------------------------------------------------------

void Baklava_3::OnTouchEnded() {
  if (!selectedItem) return;
  Ref<SceneObject> item = selectedItem;
  ReleaseSelected();
  // A sheet let go outside the tray is thrown away; the next press takes a new one.
  // (Only a sheet: the knife hand, out of view while layering, is never thrown away.)
  if (!isTissuePlaced && !isPart1Done && item != handObject) engine().world.Destroy(item);
  // A cut must be started again at its first marker.
  if (!isPart2Done) KnifeCutReleased(Knife(), currentLine);
}

}  // namespace ss
