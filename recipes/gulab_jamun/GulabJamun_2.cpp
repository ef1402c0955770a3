// Gulab jamun level 2: six ingredients in two rounds of three, the stove, stirring.
#include "recipes/gulab_jamun/GulabJamun_2.h"

namespace ss {

// Runs the level as three stages: two rounds of pouring, then the stove and stirring. A press
// picks up an item of the current stage, a drag over the plate pours it, and the end of each pour
// checks whether its round is done. The ingredient members double as the record of what is left,
// since a round is complete when its three are empty. The rows that describe a pour, the stove or
// the stirring are built anew for each use, so progress is kept in the flags and the fill value.
void GulabJamun_2::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Private("isFirstSectionComplete", isFirstSectionComplete);
  v.Public("sugerBowl", sugerBowl);
  v.Public("sugerLayerOnBowl", sugerLayerOnBowl);
  v.Public("lemonObject", lemonObject);
  v.Public("lemonLayerOnBowl", lemonLayerOnBowl);
  v.Public("waterBowlObject", waterBowlObject);
  v.Public("waterLayerOnBowl", waterLayerOnBowl);
  v.Private("isSecondSectionComplete", isSecondSectionComplete);
  v.Public("zafraanBowl", zafraanBowl);
  v.Public("zafraanLayerOnBowl", zafraanLayerOnBowl);
  v.Public("cardmonObject", cardmonObject);
  v.Public("cardmonLayerOnBowl", cardmonLayerOnBowl);
  v.Public("milkBowlObject", milkBowlObject);
  v.Public("milkLayerOnBowl", milkLayerOnBowl);
  v.Public("buttonToTurnOnStove", buttonToTurnOnStove);
  v.Public("stoveText", stoveText);
  v.Private("isStoveOn", isStoveOn);
  v.Public("buttonToTurnOffStove", buttonToTurnOffStove);
  v.Private("isStoveOff", isStoveOff);
  v.Public("handObject", handObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("mixureChangeImage", mixureChangeImage);
  v.Public("finalMixtureImage", finalMixtureImage);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("sugerPouringSound", sugerPouringSound);
  v.Public("lemonPouringSound", lemonPouringSound);
  v.Public("waterPouringSound", waterPouringSound);
  v.Public("zafraanPouringSound", zafraanPouringSound);
  v.Public("cardimonPouringSound", cardimonPouringSound);
  v.Public("milkPouringSound", milkPouringSound);
  v.Public("spoonMixingSound", spoonMixingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  CommonFields(v);
}

// Only the first round comes in here; CheckAllItemPoured1 sends for the second.
void GulabJamun_2::Start() {
  TakeCamera(false);  // this level keeps the camera's aspect as it is
  MoveYTo(lemonObject, 0.7659941f, 1).WithDelay(1);
  MoveYTo(sugerBowl, -0.92f, 1).WithDelay(1.25f);
  MoveYTo(waterBowlObject, 0.03f, 1).WithDelay(1.5f);
}

void GulabJamun_2::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  const Vec3 hintFrom{0, -0.16f, 0}, hintTo{0, 0.09f, 0};  // at the plate
  if (!isFirstSectionComplete) {
    // Each stage's list must hold the same items as the one in OnTouchMoved, or an item could be
    // picked up and never poured.
    PickUpFirstHit({sugerBowl, lemonObject, waterBowlObject}, hintFrom, hintTo);
  } else if (!isSecondSectionComplete) {
    PickUpFirstHit({cardmonObject, zafraanBowl, milkBowlObject}, hintFrom, hintTo);
  } else {
    StoveChain(StoveSteps(), isStoveOn, &isStoveOff);
  }
}

StoveChainRow GulabJamun_2::StoveSteps() {
  // Shared by the press handler and the end of stirring, so both work with the same buttons, text
  // and hand.
  return StoveChainOf(buttonToTurnOnStove, buttonToTurnOffStove, stoveText, handObject, fireworkPS);
}

void GulabJamun_2::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  auto pourFirstInPlate = [&](const std::vector<Ref<SceneObject>*>& fields) {
    // The members' addresses are handed on, because PourIngredient tells the ingredients apart by
    // address.
    if (auto* field = FirstInside(plateCollider->bounds(), fields)) PourIngredient(*field);
  };
  if (!isFirstSectionComplete) {
    pourFirstInPlate({&sugerBowl, &lemonObject, &waterBowlObject});
  } else if (!isSecondSectionComplete) {
    pourFirstInPlate({&cardmonObject, &zafraanBowl, &milkBowlObject});
  } else if (handObject) {
    ContinuousStep(handObject, StirringRow(), currentFillAmountValue);
  }
}

void GulabJamun_2::PourIngredient(Ref<SceneObject>& field) {
  // The argument has to be the member itself: a copied Ref would match no test, and would be
  // poured as milk and counted in the second round.
  Ref<SceneObject>* slot = &field;
  const bool firstSection = slot == &sugerBowl || slot == &lemonObject || slot == &waterBowlObject;
  PourRow row;
  row.tilt = {0, -28.37f, 0};
  row.burst = magicPoofPS;
  // The stream moves along with the contents, except for sugar and lemon.
  auto flowsTo = [&row](Vec3 t, bool streamFollows) {
    row.contentsMove = t;
    // When this is skipped, streamMove keeps the value PourRow starts with.
    if (streamFollows) row.streamMove = t;
  };
  if (slot == &sugerBowl) {
    row.spot = {1.26f, 0.07f, 0};
    row.loop = sugerPouringSound;
    flowsTo({-0.612f, -0.056f, 0}, false);
    row.fillTarget = Grows(sugerLayerOnBowl);
  } else if (slot == &lemonObject) {
    row.spot = {-1.184f, -0.319f, 0};
    row.loop = lemonPouringSound;
    flowsTo({-0.612f, -0.056f, 0}, false);
    row.fillTarget = Grows(lemonLayerOnBowl);
  } else if (slot == &waterBowlObject) {
    row.spot = {-0.87f, -0.26f, 0};
    row.loop = waterPouringSound;
    flowsTo({0.575f, -0.185f, 0}, true);
    row.fillTarget = ComesIn(waterLayerOnBowl);
  } else if (slot == &cardmonObject) {
    row.spot = {1.26f, 0.07f, 0};
    row.loop = cardimonPouringSound;
    flowsTo({-0.612f, -0.056f, 0}, true);
    row.fillTarget = Grows(cardmonLayerOnBowl);
  } else if (slot == &zafraanBowl) {
    row.spot = {0.725f, -0.022f, 0};
    row.loop = zafraanPouringSound;
    flowsTo({-0.6f, -0.409f, 0}, true);
    row.fillTarget = Grows(zafraanLayerOnBowl);
  } else {
    // The same spot and moves as for water. The two do not meet there, as milk can be picked only
    // after the water member is empty.
    row.spot = {-0.87f, -0.26f, 0};
    row.loop = milkPouringSound;
    flowsTo({0.575f, -0.185f, 0}, true);
    row.fillTarget = ComesIn(milkLayerOnBowl);
  }
  PourDropped(field, row, [this, firstSection] {
    // The round matters: a second-round pour sent to the first check would find those three
    // members empty and send the second round's items in again.
    if (firstSection) CheckAllItemPoured1();
    else CheckAllItemPoured2();
  });
}

void GulabJamun_2::CheckAllItemPoured1() {
  if (sugerBowl || lemonObject || waterBowlObject) return;
  // Set before the next items start moving, so they can be picked up while still on their way.
  isFirstSectionComplete = true;
  // The second round comes in; nothing waits for it.
  MoveYTo(zafraanBowl, 0.64f, 1);
  MoveYTo(cardmonObject, -1.2f, 1);
  MoveYTo(milkBowlObject, 0.31f, 1);
}

void GulabJamun_2::CheckAllItemPoured2() {
  if (cardmonObject || zafraanBowl || milkBowlObject) return;
  isSecondSectionComplete = true;
  // Level 1 holds this hint back until its stove has slid in; no stove is moved here, so it shows
  // at once.
  ShowHint({0.87f, -1.79f, 0}, {0.87f, -1.67f, 0});  // at the on switch
}

ContinuousRow GulabJamun_2::StirringRow() {
  ContinuousRow row;
  row.target = plateCollider;
  row.loop = spoonMixingSound;
  row.increment = 0.01f;
  // The layers of both rounds fade together, since the first round's stay on the plate while the
  // second is poured.
  row.fading = {sugerLayerOnBowl,   lemonLayerOnBowl,   waterLayerOnBowl,
                zafraanLayerOnBowl, cardmonLayerOnBowl, milkLayerOnBowl};
  row.mixture = mixtureLayer;
  row.mixtureAlpha = ContinuousRow::MixtureAlpha::Opaque;
  // This sprite and the final one are passed as pointers to members, so they outlive the row.
  row.bands = TurnsThroughout(&mixureChangeImage);
  row.finalImage = &finalMixtureImage;
  row.whenGone = [this] { StirringDone(StoveSteps(), handObject); };
  return row;
}

// No callback is needed on release: level 3 passes one to switch off the hand's animator, which
// this level's row does not ask for.
void GulabJamun_2::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
