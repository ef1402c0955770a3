// Apple pie level 3: pour four ingredients into the pot, cook and stir the sweet mixture.
#include "recipes/apple_pie/ApplePie_3.h"

namespace ss {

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
  MoveYTo(waterBowlObject, -1.72f, 0.5f).WithDelay(0.75f).WhenDone([this] { stop = false; });
}

void ApplePie_3::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isFirstSectionComplete) {
    for (Ref<SceneObject>* field : Ingredients()) {
      if (*field && SpriteHit(*field)) {
        PickUpWithHint(*field, {0, -0.16f, 0}, {0, 0.09f, 0});
        return;
      }
    }
  } else if (!isStoveOn) {
    if (PressStoveSwitch(Stove(), true)) {
      isStoveOn = true;
      MoveYTo(handObject, -1.7f, 1);  // the hand with the spoon comes in
    }
  } else if (handObject) {
    if (SpriteHit(handObject)) PickUpWithHint(handObject, {0, -0.11f, 0}, {0, 0.22f, 0});
  } else if (!isStoveOff) {
    if (PressStoveSwitch(Stove(), false)) {
      isStoveOff = true;
      ShowNextButton();
    }
  }
}

void ApplePie_3::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isFirstSectionComplete) {
    for (Ref<SceneObject>* field : Ingredients()) {
      if (*field && plateCollider->bounds().Contains((*field)->position())) {
        PourIngredient(*field);
        return;
      }
    }
    return;
  }
  if (handObject) ContinuousStep(handObject, Stirring(), currentFillAmountValue);
}

void ApplePie_3::PourIngredient(Ref<SceneObject>& field) {
  SceneObject* item = TakeOutOfDrag();
  Cheer();
  Ref<SceneObject>* slot = &field;
  PourRow row;
  row.tilt = {0, -28.37f, 0};
  row.burst = magicPoofPS;
  row.done = [this, slot] {
    *slot = nullptr;
    stop = false;
    CheckAllItemPoured1();
  };
  Vec3 target;
  if (slot == &sugerBowl) {
    row.spot = {1.26f, 0.07f, 0};
    target = {-0.612f, -0.056f, 0};
    row.loop = sugerPouringSound;
    row.fillTarget = [this] { return ScaleTo(sugerLayerOnBowl->object(), 1.f, 2); };
  } else if (slot == &floorBowl) {
    row.spot = {1.15f, 0.06f, 0};
    target = {-0.612f, -0.056f, 0};
    row.loop = floorPouringSound;
    row.fillTarget = [this] { return ScaleTo(floorLayerOnBowl->object(), 1.f, 2); };
  } else if (slot == &waterBowlObject) {
    row.spot = {-0.87f, -0.26f, 0};
    target = {0.575f, -0.185f, 0};
    row.loop = waterPouringSound;
    row.fillTarget = [this] { return ColorTo(waterLayerOnBowl, {1, 1, 1, 1}, 2); };
  } else {
    row.spot = {-1.184f, -0.319f, 0};
    target = {0.46f, -0.2f, 0};
    row.loop = brownSugerPouringSound;
    row.fillTarget = [this] { return ScaleTo(brownSugerLayerOnBowl->object(), 1.f, 2); };
  }
  row.streamMove = target;
  row.contentsMove = target;
  Pour(item, row);
}

void ApplePie_3::CheckAllItemPoured1() {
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
  row.bands = {
      {0.0f, 0.1f, true, std::nullopt},  {0.1f, 0.2f, true, true},
      {0.2f, 0.3f, false, true},         {0.3f, 0.4f, true, false},
      {0.4f, 0.5f, false, false, &mixureChangeImage},
      {0.5f, 0.6f, true, std::nullopt},  {0.6f, 0.7f, true, true},
      {0.7f, 0.8f, false, true},         {0.8f, 0.9f, true, false},
      {0.9f, 0.99f, false, false},
  };
  row.eachFrame = [this](float v) {
    if (v > 0.5f && v < 0.6f) waterBubblePS->Play();
  };
  row.finalImage = &finalMixtureImage;
  row.whenGone = [this] {
    stop = false;
    handObject = nullptr;
    Poof(fireworkPS);
    ShowHint({-0.88f, -1.78f, 0}, {-0.88f, -1.59f, 0});  // at the off switch
  };
  return row;
}

void ApplePie_3::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
