// Baklava level 1: pour three ingredients, cook and stir the syrup.
#include "recipes/baklava/Baklava_1.h"

namespace ss {

void Baklava_1::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Private("isFirstSectionComplete", isFirstSectionComplete);
  v.Public("sugerBowl", sugerBowl);
  v.Public("sugerLayerOnBowl", sugerLayerOnBowl);
  v.Public("lemonObject", lemonObject);
  v.Public("lemonLayerOnBowl", lemonLayerOnBowl);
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
  v.Public("lemonPouringSound", lemonPouringSound);
  v.Public("waterPouringSound", waterPouringSound);
  v.Public("mixingSpoonSound", mixingSpoonSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  v.Public("waterBubblePS", waterBubblePS);
  CommonFields(v);
}

void Baklava_1::Start() {
  TakeCamera(false);  // this level keeps the camera's aspect as it is
  stop = true;        // the ingredients come in first
  MoveYTo(lemonObject, 0.7659941f, 1).WithDelay(1);
  MoveYTo(sugerBowl, -0.92f, 1).WithDelay(1.25f);
  MoveYTo(waterBowlObject, -1.79f, 1).WithDelay(1.5f).WhenDone([this] { stop = false; });
}

void Baklava_1::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isFirstSectionComplete) {
    PickUpFirstHit({sugerBowl, lemonObject, waterBowlObject}, {0, -0.16f, 0}, {0, 0.09f, 0});
  } else {
    StoveChain(StoveSteps(), isStoveOn, &isStoveOff);
  }
}

// The stove goes on with the water bubbling, and the hand with the spoon comes down.
StoveChainRow Baklava_1::StoveSteps() {
  StoveChainRow row =
      StoveChainOf(buttonToTurnOnStove, buttonToTurnOffStove, stoveText, handObject, fireworkPS);
  row.switchedOn = [this] { waterBubblePS->Play(); };
  return row;
}

void Baklava_1::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isFirstSectionComplete) {
    if (auto* field = FirstInside(plateCollider->bounds(), {&sugerBowl, &lemonObject, &waterBowlObject}))
      PourIngredient(*field);
    return;
  }
  if (handObject) StirStep();
}

void Baklava_1::PourIngredient(Ref<SceneObject>& field) {
  Ref<SceneObject>* slot = &field;
  PourRow row;
  row.tilt = {0, -28.37f, 0};
  row.burst = magicPoofPS;
  if (slot == &sugerBowl) {
    row.spot = {1.26f, 0.07f, 0};
    row.loop = sugerPouringSound;
    row.contentsMove = Vec3{-0.612f, -0.056f, 0};
    row.fillTarget = Grows(sugerLayerOnBowl);
  } else if (slot == &lemonObject) {
    row.spot = {-1.184f, -0.319f, 0};
    row.loop = lemonPouringSound;
    row.contentsMove = Vec3{-0.612f, -0.056f, 0};
    row.fillTarget = Grows(lemonLayerOnBowl);
  } else {
    row.spot = {-0.87f, -0.26f, 0};
    row.loop = waterPouringSound;
    row.contentsMove = Vec3{0.575f, -0.185f, 0};
    row.streamMove = Vec3{0.575f, -0.185f, 0};
    row.fillTarget = ComesIn(waterLayerOnBowl);
  }
  PourDropped(field, row, [this] { CheckAllItemPoured1(); });
}

void Baklava_1::CheckAllItemPoured1() {
  if (sugerBowl || lemonObject || waterBowlObject) return;
  isFirstSectionComplete = true;
  ShowHint({0.87f, -1.79f, 0}, {0.87f, -1.67f, 0});
}

// The spoon at the hand's first child stirs while it touches the pan: the
// ingredients fade, the syrup turns and changes its look halfway.
void Baklava_1::StirStep() {
  ContinuousRow row;
  row.target = plateCollider;
  row.loop = mixingSpoonSound;
  row.fading = {sugerLayerOnBowl, lemonLayerOnBowl, waterLayerOnBowl};
  row.mixture = mixtureLayer;
  row.mixtureAlpha = ContinuousRow::MixtureAlpha::Opaque;
  // The syrup turns from the start, and changes its look just before halfway.
  row.bands = TurnsThroughout(&mixureChangeImage);
  row.finalImage = &finalMixtureImage;
  row.whenGone = [this] { StirringDone(StoveSteps(), handObject); };
  ContinuousStep(handObject, row, currentFillAmountValue);
}

void Baklava_1::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
