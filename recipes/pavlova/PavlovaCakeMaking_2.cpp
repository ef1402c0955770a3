// Pavlova level 2: egg, sugar, lemon and vanilla into the bowl, then beating.
#include "recipes/pavlova/PavlovaCakeMaking_2.h"


namespace ss {

namespace {
constexpr Vec3 kHintFrom{-1.59f, -0.4f, 0}, kHintTo{-1.59f, 0, 0};
}  // namespace

void PavlovaCakeMaking_2::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Public("eggObject", eggObject);
  v.Public("eggLayerOnPlate", eggLayerOnPlate);
  v.Public("sugerBowl", sugerBowl);
  v.Public("sugerLayerOnBowl", sugerLayerOnBowl);
  v.Public("lemonObject", lemonObject);
  v.Public("lemonLayer", lemonLayer);
  v.Public("vanillaObject", vanillaObject);
  v.Public("vanillaLayer", vanillaLayer);
  v.Public("eggBeaterObject", eggBeaterObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("finalMixtureImage", finalMixtureImage);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("loadingBarBg", loadingBarBg);
  v.Public("loadingBarFillAmount", loadingBarFillAmount);
  v.Public("eggBreakingSound", eggBreakingSound);
  v.Public("sugerPouringSound", sugerPouringSound);
  v.Public("lemonPouringSound", lemonPouringSound);
  v.Public("vanillaPouringSound", vanillaPouringSound);
  v.Public("eggBeatingSound", eggBeatingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  v.Public("nextButton", nextButton);
  v.Public("indicator", indicator);
  PrivateRecord(v);
}

void PavlovaCakeMaking_2::Start() {
  TakeCamera(false);
  MoveYTo(eggObject, -0.86f, 1);  // the egg can be picked while it slides in
}

SceneObject* PavlovaCakeMaking_2::CurrentItem() const {
  for (SceneObject* item : {eggObject.get(), sugerBowl.get(), lemonObject.get(), vanillaObject.get()})
    if (item) return item;
  return eggBeaterObject;
}

void PavlovaCakeMaking_2::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  SceneObject* item = CurrentItem();
  if (!SpriteHit(item)) return;
  PickUpWithHint(item, kHintFrom, kHintTo);
  if (item == eggBeaterObject) {
    BeaterAnimator()->Play("EggBeater_NormalBeating");
    Sound()->PlayLoop(eggBeatingSound);  // the beater hums from the moment it is taken
  }
}

void PavlovaCakeMaking_2::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (eggObject) {
    if (PlateHolds(eggObject)) BreakEgg();
    return;
  }
  for (Ref<SceneObject>* field : {&sugerBowl, &lemonObject, &vanillaObject}) {
    if (!*field) continue;
    if (PlateHolds(*field)) PourItem(*field);
    return;
  }
  Beat();
}

// The egg cracks where it was dropped, still on the drag layer.
void PavlovaCakeMaking_2::BreakEgg() {
  TakeOutOfDrag();
  eggObject->GetComponent<Animator>()->SetEnabled(true);
  Sound()->PlayEffect(eggBreakingSound);
  StartRoutine(this, StopEggAnimation());
}

Routine PavlovaCakeMaking_2::StopEggAnimation() {
  co_await WaitSeconds(0.75f);
  eggLayerOnPlate->object()->SetActive(true);
  co_await WaitSeconds(0.03f);
  if (!eggObject) co_return;
  eggObject->GetComponent<Animator>()->SetEnabled(false);
  stop = false;
  Cheer();
  // The empty shell flies off the top; until it has gone it is still the current item.
  MoveYTo(eggObject, 4.09f, 1).WhenDone([this] {
    eggObject = nullptr;
    Poof(magicPoofPS, {0, 0, 0});
    MoveYTo(sugerBowl, -0.55f, 1);
  });
}

// Hop to the bowl's edge, tip, pour while the layer in the bowl fills, tip back, leave.
// The stream plays itself out while the item tips back.
void PavlovaCakeMaking_2::PourItem(Ref<SceneObject>& field) {
  Ref<SceneObject>* slot = &field;
  PourRow row;
  row.tilt = {0, -28.37f, 0};
  row.stopStream = false;
  row.burstAt = PourRow::BurstAt::Point;
  row.burstPoint = PlatePosition();
  std::function<void()> then;
  if (slot == &sugerBowl) {
    row.spot = {-0.77f, -0.41f, 0};
    row.stream = "MilkP";
    row.loop = sugerPouringSound;
    row.contents = "Suger";
    row.contentsMove = Vec3{-0.612f, -0.056f, 0};
    row.fillTarget = [this] { return ScaleTo(sugerLayerOnBowl->object(), 0.33f, 2); };
    row.burst = smokePoofPS;
    then = [this] { MoveYTo(lemonObject, -0.48f, 1).WithDelay(1); };
  } else if (slot == &lemonObject) {
    row.spot = {-2.83f, -0.44f, 0};
    row.loop = lemonPouringSound;
    row.contents = nullptr;
    row.fillTarget = ComesIn(lemonLayer);
    row.burst = fireworkPS;
    then = [this] { MoveYTo(vanillaObject, -0.48f, 1).WithDelay(1); };
  } else {
    const Vec3 neck{0.651f, -0.131f, 0};
    row.spot = {-2.17f, -0.9f, 0};
    row.loop = vanillaPouringSound;
    row.streamMove = neck;
    row.contents = "Vanilla ess";
    row.contentsMove = neck;
    row.fillTarget = ComesIn(vanillaLayer);
    row.burst = magicPoofPS;
    then = [this] { MoveYTo(eggBeaterObject, -0.75f, 1).WhenDone([this] { loadingBarBg->SetActive(true); }); };
  }
  PourDropped(field, row, then);
}

// Each frame the whisk (the beater's second child) touches the bowl is one beating
// step; the beater hums from its pick-up to its release, touching or not.
void PavlovaCakeMaking_2::Beat() {
  ContinuousRow row;
  row.target = plateCollider;
  row.toolChild = 1;
  row.clamp = ClampBox{-0.78f, 1.25f, -0.89f, 1.16f, true, std::nullopt};
  row.loop = eggBeatingSound;
  row.keepLoopOffContact = true;
  row.contactState = "EggBeater_WhileBeating";
  row.idleState = "EggBeater_NormalBeating";
  row.fading = {eggLayerOnPlate, sugerLayerOnBowl, lemonLayer, vanillaLayer};
  row.mixture = mixtureLayer;
  row.bands = TurnsFromHalfway();  // the mixture turns as it is beaten
  row.finalImage = &finalMixtureImage;
  row.whenGone = [this] {
    Poof(magicPoofPS, PlatePosition());
    ShowNextButton();
  };
  ContinuousStep(eggBeaterObject, row, currentFillAmountValue);
}

void PavlovaCakeMaking_2::OnTouchEnded() {
  if (!selectedItem) return;
  ReleaseSelected([this] {
    if (selectedItem->name == eggBeaterObject->name) {
      BeaterAnimator()->Play("Default");
      Sound()->StopLoop();
    }
  });
}

}  // namespace ss
