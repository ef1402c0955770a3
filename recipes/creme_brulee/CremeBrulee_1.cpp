// Creme brulee level 1: sugar and yolks into the mixing bowl, then the beater.
#include "recipes/creme_brulee/CremeBrulee_1.h"

namespace ss {

namespace {
// The hand points into the mixing bowl for every item of this level.
const HintPath kIntoTheBowl{{0.204f, -0.547f, 0}, {0.204f, -0.329f, 0}};
}  // namespace

void CremeBrulee_1::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Public("sugerBowl", sugerBowl);
  v.Public("sugerLayerOnBowl", sugerLayerOnBowl);
  v.Public("eggYolkObject", eggYolkObject);
  v.Public("eggYolkLayer", eggYolkLayer);
  v.Private("isPart1Done", isPart1Done);
  v.Public("eggBeaterObject", eggBeaterObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("finalMixtureImage", finalMixtureImage);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("eggsPouringSound", eggsPouringSound);
  v.Public("sugerPouringSound", sugerPouringSound);
  v.Public("eggBeaterSound", eggBeaterSound);
  v.Public("fireworkPS", fireworkPS);
  CommonFields(v);
}

void CremeBrulee_1::Start() {
  TakeCamera(true);
  stop = true;  // no touches while the bowls come in
  MoveYTo(sugerBowl, -2.28f, 0.5f);
  MoveYTo(eggYolkObject, -2.36f, 0.5f).WithDelay(0.25f).WhenDone([this] { stop = false; });
}

Animator* CremeBrulee_1::BeaterAnimator() const {
  return eggBeaterObject ? eggBeaterObject->GetComponent<Animator>() : nullptr;
}

void CremeBrulee_1::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (isPart1Done) {
    // The beater stays on its layer when taken; the bowl decides where it is drawn.
    if (!SpriteHit(eggBeaterObject)) return;
    PickUp(eggBeaterObject, {.hint = kIntoTheBowl, .dragLayer = false});
    if (Animator* a = BeaterAnimator()) a->Play("EggBeater_NormalBeating");
    if (Sound()) Sound()->PlayLoop(eggBeaterSound);
    return;
  }
  if (SpriteHit(sugerBowl)) PickUp(sugerBowl, {.hint = kIntoTheBowl});
  else if (ColliderHit(eggYolkObject)) PickUp(eggYolkObject, {.hint = kIntoTheBowl});
}

void CremeBrulee_1::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isPart1Done) {
    const BoxBounds bowl = plateCollider->bounds();
    if (sugerBowl && bowl.Contains(sugerBowl->position())) PourBowl(sugerBowl);
    else if (eggYolkObject && bowl.Contains(eggYolkObject->position())) PourBowl(eggYolkObject);
    return;
  }
  if (eggBeaterObject) ContinuousStep(eggBeaterObject, Beating(), currentFillAmountValue);
}

// The bowl hops to the mixing bowl's rim, tips, pours, rights itself and leaves.
void CremeBrulee_1::PourBowl(Ref<SceneObject>& field) {
  const bool sugar = &field == &sugerBowl;
  if (!sugar) SetSortingLayer(selectedItem, "Default");  // the yolk bowl leaves the drag layer as it drops
  PourRow row;
  row.spot = {sugar ? 1.053f : 0.879f, -0.22f, 0};
  if (sugar) row.layerAfterHop = "Default";
  row.tilt = {0, 0, sugar ? 20.914f : 33.83f};
  if (sugar) {
    row.loop = sugerPouringSound;
    row.contentsMove = Vec3{-0.612f, -0.056f, 0};
    row.fillTarget = [this] { return ScaleTo(sugerLayerOnBowl->object(), Vec3{0.92f, 0.4f, 1}, 2); };
  } else {
    row.streamMove = Vec3{-0.441f, 0, 0};
    row.loop = eggsPouringSound;
    row.contentsMove = Vec3{-0.441f, 0, 0};
    row.fillTarget = ComesIn(eggYolkLayer);
  }
  row.burstSound = false;  // no burst after these pours
  row.layerAtExit = "Drag_Layer";
  PourDropped(field, row, [this] { checkTheEnd(); });
}

// Both ingredients in: the beater comes up and the bar shows once it is in place.
void CremeBrulee_1::checkTheEnd() {
  if (sugerBowl || eggYolkObject) return;
  isPart1Done = true;
  MoveYTo(eggBeaterObject, -0.75f, 1).WhenDone([this] {
    if (loadingBarBg) loadingBarBg->SetActive(true);
  });
}

ContinuousRow CremeBrulee_1::Beating() {
  ContinuousRow r;
  r.target = plateCollider;
  r.toolChild = 1;  // the whisks
  ClampBox box{};  // only while the whisks touch the bowl
  box.minX = 0.07f, box.maxX = 1.08f, box.minY = 0.13f, box.maxY = 0.61f;
  box.onContactOnly = true;
  r.clamp = box;
  r.loop = eggBeaterSound;
  r.contactState = "EggBeater_WhileBeating";
  r.idleState = "EggBeater_NormalBeating";
  r.layerOnContact = "Default";  // drawn inside the bowl, behind its front
  r.layerOffContact = "Drag_Layer";
  r.fading = {sugerLayerOnBowl, eggYolkLayer};
  r.mixture = mixtureLayer;
  if (finalMixtureImage.size() >= 3) {
    const Sprite* a = &finalMixtureImage[0];
    const Sprite* b = &finalMixtureImage[1];
    r.bands = {{0.5f, 0.6f, {}, {}, a}, {0.6f, 0.7f, {}, {}, b}, {0.7f, 0.8f, {}, {}, a},
               {0.8f, 0.9f, {}, {}, b}, {0.9f, 0.99f, {}, {}, a}};
    r.finalImage = &finalMixtureImage[2];
  }
  r.layerAtEnd = "Drag_Layer";
  r.whenGone = [this] {
    Poof(fireworkPS);
    ShowNextButton();  // stop stays set: the level takes no more presses
  };
  return r;
}

void CremeBrulee_1::OnTouchEnded() {
  ReleaseSelected([this] {
    if (eggBeaterObject && selectedItem->name == eggBeaterObject->name)
      if (Animator* a = BeaterAnimator()) a->Play("Default");
  });
}

}  // namespace ss
