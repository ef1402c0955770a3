// The mixing levels' pours on the plate and the mixing by hand.
#include "recipes/sweet_mochi/mixing_plate_level.h"

namespace ss {

void MixingPlateLevel::Record(FieldVisitor& v, const char* bowl, const char* layer, const char* sound) {
  v.Public("plateCollider", plateCollider);
  v.Public("sugerBowl", sugerBowl);
  v.Public("sugerLayerOnBowl", sugerLayerOnBowl);
  v.Public(bowl, *setup.middleBowl);
  v.Public(layer, *setup.middleLayer);
  v.Public("waterBowlObject", waterBowlObject);
  v.Public("waterLayerOnBowl", waterLayerOnBowl);
  v.Public("handObject", handObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("finalMixtureImage", finalMixtureImage);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("waterPouringSound", waterPouringSound);
  v.Public("sugerPouringSound", sugerPouringSound);
  v.Public(sound, *setup.middleSound);
  v.Public("mixingSound", mixingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  v.Public("loadingBarBg", loadingBarBg);
  v.Public("loadingBarFillAmount", loadingBarFillAmount);
  v.Private("isAllItemPoured", isAllItemPoured);
  v.Public("nextButton", nextButton);
  v.Public("indicator", indicator);
  PrivateRecord(v);
}

void MixingPlateLevel::BowlsComeIn() {
  stop = true;
  MoveYTo(*setup.middleBowl, 0.29f, 1).WithDelay(1);
  MoveYTo(sugerBowl, -1.4f, 1).WithDelay(1.25f);
  MoveYTo(waterBowlObject, -0.41f, 1).WithDelay(1.5f).WhenDone([this] { stop = false; });
}

void MixingPlateLevel::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  const HintPath hint{{0, -0.16f, 0}, {0, 0.09f, 0}};
  if (isAllItemPoured) {
    if (SpriteHit(handObject)) PickUp(handObject, {.hint = hint});
    return;
  }
  PickUpFirstHit({sugerBowl, *setup.middleBowl, waterBowlObject}, hint.from, hint.to);
}

void MixingPlateLevel::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (isAllItemPoured) {
    if (handObject) ContinuousStep(handObject, Mixing(), currentFillAmountValue);
    return;
  }
  // The pour starts the moment the dragged bowl's position is on the plate.
  if (auto* field = FirstInside(plateCollider->bounds(), {&sugerBowl, setup.middleBowl, &waterBowlObject}))
    PourBowl(*field);
}

void MixingPlateLevel::PourBowl(Ref<SceneObject>& field) {
  Ref<SceneObject>* slot = &field;
  PourRow row;
  row.tilt = {0, -28.37f, 0};
  row.contentsMove = Vec3{-0.612f, -0.056f, 0};
  row.burst = magicPoofPS;
  if (slot == &waterBowlObject) {
    row.spot = {-0.87f, -0.26f, 0};
    row.loop = waterPouringSound;
    row.contentsMove = row.streamMove = Vec3{0.575f, -0.185f, 0};
    row.fillTarget = [this] { return ColorTo(waterLayerOnBowl, {1, 1, 1, 0.6f}, 2); };
    if (setup.ownBursts) row.burst = fireworkPS;
  } else if (slot == &sugerBowl) {
    row.spot = {0.59f, -0.11f, 0};
    row.loop = sugerPouringSound;
    row.fillTarget = [this] { return ScaleTo(sugerLayerOnBowl->object(), setup.sugarScale, 2); };
    if (setup.ownBursts) row.burst = smokePoofPS;
  } else {
    row.spot = {0.94f, -0.32f, 0};
    row.loop = *setup.middleSound;
    SpriteView* layer = setup.middleLayer->get();
    row.fillTarget = [layer] { return ScaleTo(layer->object(), 1.f, 2); };
  }
  PourDropped(field, row, [this] { CheckAllItemPoured(); });
}

void MixingPlateLevel::CheckAllItemPoured() {
  if (sugerBowl || *setup.middleBowl || waterBowlObject) return;
  isAllItemPoured = true;
  MoveYTo(handObject, -1.58f, 1).WhenDone([this] { loadingBarBg->SetActive(true); });
}

// Each frame of the hand on the plate: the heaps fade out, the mixture fades in and
// turns about; at the end the hand leaves and the fireworks go off.
ContinuousRow MixingPlateLevel::Mixing() {
  ContinuousRow row;
  row.target = plateCollider;
  row.clamp = setup.handBox;
  row.loop = mixingSound;
  row.animatorOnContact = setup.handAnimator;
  row.fading = {sugerLayerOnBowl, *setup.middleLayer, waterLayerOnBowl};
  row.mixture = mixtureLayer;
  row.bands = TurnsFromHalfway();
  row.finalImage = &finalMixtureImage;
  row.whenGone = [this] {
    Poof(fireworkPS);
    ShowNextButton();
  };
  return row;
}

// A release puts the held bowl or hand back; the hand also stops its mixing
// (its animator, or the loop once more where it has none).
void MixingPlateLevel::OnTouchEnded() {
  ReleaseSelected([this] {
    if (!isAllItemPoured || !handObject) return;
    if (!setup.handAnimator) {
      if (Sound()) Sound()->StopLoop();
    } else if (auto* animator = handObject->GetComponent<Animator>()) {
      animator->SetEnabled(false);
    }
  });
}

}  // namespace ss
