// Gulab jamun level 1: three bowls poured onto the plate, the stove, the hand mixing.
#include "recipes/gulab_jamun/GulabJamun_1.h"

#include "shell/services/ad_service.h"

namespace ss {

namespace {
// The hint hand points at the plate whichever item is held.
const Vec3 kPlateHintFrom{0, -0.16f, 0}, kPlateHintTo{0, 0.09f, 0};
}  // namespace

// The bar, its fill, the next button and the indicator are inherited members, listed here by name
// where level 2 calls CommonFields.
void GulabJamun_1::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Public("sugerBowl", sugerBowl);
  v.Public("sugerLayerOnBowl", sugerLayerOnBowl);
  v.Public("floorObject", floorObject);
  v.Public("floorLayerOnBowl", floorLayerOnBowl);
  v.Public("milkBowlObject", milkBowlObject);
  v.Public("milkLayerOnBowl", milkLayerOnBowl);
  v.Public("stoveCollider", stoveCollider);
  v.Public("buttonToTurnOnStove", buttonToTurnOnStove);
  v.Public("stoveText", stoveText);
  v.Private("isStoveOn", isStoveOn);
  v.Public("buttonToTurnOffStove", buttonToTurnOffStove);
  v.Private("isStoveOff", isStoveOff);
  v.Public("handObject", handObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("finalMixtureImage", finalMixtureImage);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("oilPouringSound", oilPouringSound);
  v.Public("floorPouringSound", floorPouringSound);
  v.Public("milkPouringSound", milkPouringSound);
  v.Public("eggBeatingSound", eggBeatingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("loadingBarBg", loadingBarBg);
  v.Public("loadingBarFillAmount", loadingBarFillAmount);
  v.Private("isAllItemPoured", isAllItemPoured);
  v.Public("nextButton", nextButton);
  v.Public("indicator", indicator);
  PrivateRecord(v);
}

void GulabJamun_1::Start() {
  TakeCamera(false);  // this level keeps the camera's aspect as it is
  AdService::ShowInterstitial();
  // The bowls come in; they can be taken while they are still on their way.
  MoveYTo(sugerBowl, 0.38f, 1).WithDelay(1);
  // Starts a quarter later than the sugar bowl, and the milk a quarter later again, so the bowls
  // arrive in turn.
  MoveYTo(floorObject, -1.91f, 1).WithDelay(1.25f);
  MoveYTo(milkBowlObject, -1.97f, 1).WithDelay(1.5f);
}

void GulabJamun_1::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isAllItemPoured) {
    PickUpFirstHit({sugerBowl, floorObject, milkBowlObject}, kPlateHintFrom, kPlateHintTo);
  } else {
    // StoveSteps builds a new row for every press, so how far the stove has got is kept in the
    // level's two flags and not in the row.
    StoveChain(StoveSteps(), isStoveOn, &isStoveOff);
  }
}

// The bar shows as the stove goes on; the hand comes down a little lower, and the
// hint for it points at the plate.
StoveChainRow GulabJamun_1::StoveSteps() {
  // Level 2 uses the row from StoveChainOf as it comes; the fields set below are what differs in
  // this level.
  StoveChainRow row =
      StoveChainOf(buttonToTurnOnStove, buttonToTurnOffStove, stoveText, handObject, fireworkPS);
  row.switchedOn = [this] { loadingBarBg->SetActive(true); };
  row.handY = -1.72f;
  row.handHintFrom = kPlateHintFrom;
  row.handHintTo = kPlateHintTo;
  row.offHintFrom = {-0.961f, -1.76f, 0};
  row.offHintTo = {-0.9619f, -1.604f, 0};
  return row;
}

void GulabJamun_1::OnTouchMoved() {
  if (!selectedItem) return;
  // The item is moved before the plate is tested, so the test sees where this touch has brought
  // it.
  DragSelected();
  if (!isAllItemPoured) {
    if (auto* field = FirstInside(plateCollider->bounds(), {&sugerBowl, &floorObject, &milkBowlObject}))
      PourBowl(*field);
    return;
  }
  if (!handObject) return;
  // The mixing row is also rebuilt on every move; progress survives between moves because it lives
  // in currentFillAmountValue.
  ContinuousStep(handObject, MixingRow(), currentFillAmountValue);
}

void GulabJamun_1::PourBowl(Ref<SceneObject>& field) {
  // The bowl is recognised by the address of its member, so the caller must pass the member
  // itself. A copied Ref would match neither test and be poured as milk.
  Ref<SceneObject>* slot = &field;
  PourRow row;
  row.tilt = {0, -28.37f, 0};
  row.burst = magicPoofPS;
  if (slot == &sugerBowl) {
    row.spot = {1.26f, 0.07f, 0};
    row.loop = oilPouringSound;
    // Sugar and flour stand at positive x and their contents shift towards negative x; milk stands
    // on the other side and shifts the opposite way.
    row.contentsMove = Vec3{-0.612f, -0.056f, 0};
    row.fillTarget = Grows(sugerLayerOnBowl);
  } else if (slot == &floorObject) {
    row.spot = {0.94f, -0.32f, 0};
    row.loop = floorPouringSound;
    row.contentsMove = Vec3{-0.612f, -0.056f, 0};
    row.fillTarget = Grows(floorLayerOnBowl);
  } else {
    row.spot = {-0.87f, -0.26f, 0};
    row.loop = milkPouringSound;
    // Only milk sets a stream move, equal to its contents move; the other two leave the row's
    // default.
    row.streamMove = Vec3{0.575f, -0.185f, 0};
    row.contentsMove = Vec3{0.575f, -0.185f, 0};
    row.fillTarget = ComesIn(milkLayerOnBowl);
  }
  PourDropped(field, row, [this] { CheckAllItemPoured(); });
}

void GulabJamun_1::CheckAllItemPoured() {
  // Bowls may be poured in any order. An empty member counts as poured, so the call goes on only
  // when all three are empty.
  if (sugerBowl || floorObject || milkBowlObject) return;
  // Set before the stove has slid in, so presses go to the stove chain from now on; only the hint
  // waits for the stove to arrive.
  isAllItemPoured = true;
  SceneObject* plate = plateCollider->object();
  JumpTo(plate, plate->position(), 1, 1, 1);  // a hop in place
  MoveYTo(stoveCollider->object(), -0.61f, 1).WhenDone([this] {
    ShowHint({0.789f, -1.769f, 0}, {0.789f, -1.604f, 0});  // at the on switch
  });
}

ContinuousRow GulabJamun_1::MixingRow() {
  ContinuousRow row;
  row.target = plateCollider;
  row.loop = eggBeatingSound;
  // At 0.01 a step, 50 steps bring the value from 0 to 0.5; level 3's 0.005 needs 100 for the
  // same.
  row.increment = 0.01f;
  row.fading = {sugerLayerOnBowl, floorLayerOnBowl, milkLayerOnBowl};
  row.mixture = mixtureLayer;
  row.mixtureAlpha = ContinuousRow::MixtureAlpha::TwiceValue;
  row.bands = TurnsFromHalfway();
  // Points at the level's own member, so the pointer stays good after this temporary row is gone,
  // as long as the level lives.
  row.finalImage = &finalMixtureImage;
  row.whenGone = [this] { StirringDone(StoveSteps(), handObject); };
  return row;
}

void GulabJamun_1::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
