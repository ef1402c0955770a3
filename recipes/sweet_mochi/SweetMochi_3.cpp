// Sweet mochi level 3: cooking the dough on the stove.
#include "recipes/sweet_mochi/SweetMochi_3.h"

namespace ss {

void SweetMochi_3::Fields(FieldVisitor& v) {
  v.Public("stoveCollider", stoveCollider);
  v.Public("spoonObject", spoonObject);
  v.Public("plateObject", plateObject);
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
  v.Public("mixingSound", mixingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void SweetMochi_3::Start() {
  TakeCamera(false);  // the scene's aspect stays as it is
  MoveYTo(plateObject, -0.48f, 1);  // stop stays clear: the plate can be taken while it comes in
}

void SweetMochi_3::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (plateObject) {
    if (SpriteHit(plateObject)) PickUpWithHint(plateObject, {1.64f, -0.07f, 0}, {1.64f, 0.51f, 0});
  } else {
    StoveChain(StoveSteps(), isStoveOn, &isStoveOff);
  }
}

StoveChainRow SweetMochi_3::StoveSteps() {
  StoveChainRow row =
      StoveChainOf(buttonToTurnOnStove, buttonToTurnOffStove, stoveText, handObject, fireworkPS);
  row.offHintFrom = {-0.95f, -1.62f, 0};  // this kitchen's stove
  row.offHintTo = {-0.95f, -1.49f, 0};
  return row;
}

void SweetMochi_3::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (plateObject) {
    if (stoveCollider->bounds().Contains(plateObject->position())) PutPlateOnStove();
  } else if (handObject) {
    ContinuousStep(handObject, Stirring(), currentFillAmountValue);
  }
}

// The plate jumps onto the burner and rides with the stove to the middle; then the
// hint shows the on switch. (The plate stays on the drag layer, over the stove.)
// The switch can be pressed while the stove still slides: then it is on already and
// the hint is not shown, for it would point at a switch that is done with and slide
// on together with the hint of the stirring.
void SweetMochi_3::PutPlateOnStove() {
  SceneObject* plate = TakeOutOfDrag();
  Cheer();
  SceneObject* stove = stoveCollider->object();
  SendToSlot(plate, stove, {}).WhenDone([this] {
    Poof(magicPoofPS);
    stop = false;
    plateObject = nullptr;
    MoveXTo(stoveCollider->object(), 0, 1).WhenDone([this] {
      if (!isStoveOn) ShowHint({0.8f, -1.53f, 0}, {0.8f, -1.41f, 0});
    });
  });
}

// While the spatula touches the stove the dough turns about, looks half cooked
// half-way and cooked at the end; off the stove the stirring sound goes on.
ContinuousRow SweetMochi_3::Stirring() {
  ContinuousRow row;
  row.target = stoveCollider;
  row.loop = mixingSound;
  row.keepLoopOffContact = true;
  row.mixture = mixtureLayer;
  row.mixtureAlpha = ContinuousRow::MixtureAlpha::Untouched;
  row.bands = TurnsThroughout(&mixureChangeImage);
  row.finalImage = &finalMixtureImage;
  row.whenGone = [this] { StirringDone(StoveSteps(), handObject); };
  return row;
}

void SweetMochi_3::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
