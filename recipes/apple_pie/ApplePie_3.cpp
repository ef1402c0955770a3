// Apple pie level 3: pour four ingredients into the pot, cook and stir the sweet mixture.
#include "recipes/apple_pie/ApplePie_3.h"

namespace ss {

// Runs the level in two phases split by isFirstSectionComplete. In the first, a touch picks up one
// of four bowls and dragging it into the pot's bounds starts its pour; after each pour
// CheckAllItemPoured1 looks whether any bowl is left. In the second, touches go to the stove steps
// and dragging drives the stirring. `stop` holds off new touches, and the bowl fields double as
// the record of what is still to be poured.
void ApplePie_3::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Private("isFirstSectionComplete", isFirstSectionComplete);
  v.Public("sugerBowl", sugerBowl);
  v.Public("sugerLayerOnBowl", sugerLayerOnBowl);
  v.Public("floorBowl", floorBowl);
  v.Public("floorLayerOnBowl", floorLayerOnBowl);
  v.Public("brownSugerBowlObject", brownSugerBowlObject);
  v.Public("brownSugerLayerOnBowl", brownSugerLayerOnBowl);
  v.Public("waterBowlObject", waterBowlObject);
  v.Public("waterLayerOnBowl", waterLayerOnBowl);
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
  v.Public("brownSugerPouringSound", brownSugerPouringSound);
  v.Public("waterPouringSound", waterPouringSound);
  v.Public("floorPouringSound", floorPouringSound);
  v.Public("spoonMixingSound", spoonMixingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  v.Public("waterBubblePS", waterBubblePS);
  CommonFields(v);
}

void ApplePie_3::Start() {
  TakeCamera(false);  // this level keeps the camera's aspect as it is
  stop = true;        // the four bowls come in first
  MoveYTo(sugerBowl, 0.42f, 0.5f);
  MoveYTo(floorBowl, -2.01f, 0.5f).WithDelay(0.25f);
  MoveYTo(brownSugerBowlObject, 0.78f, 0.5f).WithDelay(0.5f);
  // This bowl arrives last, at 0.75 + 0.5 = 1.25 s, against 0.5, 0.75 and 1 s for the others, so
  // unlocking input here means all four are in place.
  MoveYTo(waterBowlObject, -1.72f, 0.5f).WithDelay(0.75f).WhenDone([this] { stop = false; });
}

void ApplePie_3::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isFirstSectionComplete) {
    PickUpFirstHit({sugerBowl, floorBowl, waterBowlObject, brownSugerBowlObject}, {0, -0.16f, 0}, {0, 0.09f, 0});
  } else {
    // Reached only after the last pour, so the stove does not respond while a bowl is still
    // waiting.
    StoveChain(StoveSteps(), isStoveOn, &isStoveOff);
  }
}

// The hand with the spoon comes in as the stove goes on.
StoveChainRow ApplePie_3::StoveSteps() {
  return StoveChainOf(buttonToTurnOnStove, buttonToTurnOffStove, stoveText, handObject, fireworkPS);
}

void ApplePie_3::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isFirstSectionComplete) {
    if (auto* field = FirstInside(plateCollider->bounds(), Ingredients())) PourIngredient(*field);
    return;
  }
  // The row is built afresh on every move, so the stirring progress has to live in the member, not
  // in the row.
  if (handObject) ContinuousStep(handObject, Stirring(), currentFillAmountValue);
}

void ApplePie_3::PourIngredient(Ref<SceneObject>& field) {
  // The bowl is recognised by the address of its member field, so callers must pass the field
  // itself; a reference to a local copy would match no branch and pour as brown sugar.
  Ref<SceneObject>* slot = &field;
  PourRow row;
  row.tilt = {0, -28.37f, 0};
  row.burst = magicPoofPS;
  Vec3 target;
  if (slot == &sugerBowl) {
    row.spot = {1.26f, 0.07f, 0};
    target = {-0.612f, -0.056f, 0};
    row.loop = sugerPouringSound;
    row.fillTarget = Grows(sugerLayerOnBowl);
  } else if (slot == &floorBowl) {
    row.spot = {1.15f, 0.06f, 0};
    target = {-0.612f, -0.056f, 0};
    row.loop = floorPouringSound;
    row.fillTarget = Grows(floorLayerOnBowl);
  } else if (slot == &waterBowlObject) {
    row.spot = {-0.87f, -0.26f, 0};
    target = {0.575f, -0.185f, 0};
    row.loop = waterPouringSound;
    row.fillTarget = ComesIn(waterLayerOnBowl);
  } else {
    // Brown sugar by elimination: a fifth ingredient would need its own branch above this one.
    row.spot = {-1.184f, -0.319f, 0};
    target = {0.46f, -0.2f, 0};
    row.loop = brownSugerPouringSound;
    row.fillTarget = Grows(brownSugerLayerOnBowl);
  }
  row.streamMove = target;
  row.contentsMove = target;
  PourDropped(field, row, [this] { CheckAllItemPoured1(); });
}

void ApplePie_3::CheckAllItemPoured1() {
  // A bowl counts as poured once its reference tests empty, so the order of pouring does not
  // matter; with three gone and one left this returns early.
  if (sugerBowl || floorBowl || brownSugerBowlObject || waterBowlObject) return;
  isFirstSectionComplete = true;
  ShowHint({0.87f, -1.79f, 0}, {0.87f, -1.67f, 0});
}

// Stirring: the spoon in the pot; the sound keeps going when the spoon leaves the
// pot, the mixture flips about, turns at 0.4 and bubbles from 0.5 to 0.6.
ContinuousRow ApplePie_3::Stirring() {
  ContinuousRow row;
  row.target = plateCollider;
  row.loop = spoonMixingSound;
  row.keepLoopOffContact = true;
  row.fading = {sugerLayerOnBowl, brownSugerLayerOnBowl, floorLayerOnBowl, waterLayerOnBowl};
  row.mixture = mixtureLayer;
  row.mixtureAlpha = ContinuousRow::MixtureAlpha::Opaque;
  row.bands = TurnsThroughout(&mixureChangeImage);
  // Both ends are exclusive: 0.55 plays the bubbles, 0.5 and 0.6 do not, and each call inside the
  // band calls Play again.
  row.eachFrame = [this](float v) {
    if (v > 0.5f && v < 0.6f) waterBubblePS->Play();
  };
  row.finalImage = &finalMixtureImage;
  row.whenGone = [this] { StirringDone(StoveSteps(), handObject); };
  return row;
}

void ApplePie_3::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
