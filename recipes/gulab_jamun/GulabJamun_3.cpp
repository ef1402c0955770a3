// Gulab jamun level 3: flour and baking soda onto the plate, kneading the dough.
#include "recipes/gulab_jamun/GulabJamun_3.h"

namespace ss {

namespace {
const Vec3 kPlateHintFrom{0, -0.16f, 0}, kPlateHintTo{0, 0.09f, 0};
}  // namespace

void GulabJamun_3::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Public("floorBowl", floorBowl);
  v.Public("floorLayerOnBowl", floorLayerOnBowl);
  v.Public("bakingSodaObject", bakingSodaObject);
  v.Public("bakingSodaLayerOnBowl", bakingSodaLayerOnBowl);
  v.Public("handObject", handObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("arrayOfMixtureImages", arrayOfMixtureImages);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Private("isAllItemPoured", isAllItemPoured);
  v.Public("floorPouringSound", floorPouringSound);
  v.Public("bakingSodePouringSound", bakingSodePouringSound);
  v.Public("mixingSound", mixingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  CommonFields(v);
}

void GulabJamun_3::Start() {
  TakeCamera(false);  // this level keeps the camera's aspect as it is
  MoveYTo(floorBowl, -1.69f, 1);
  MoveYTo(bakingSodaObject->parent(), -1.7f, 1);  // the soda comes in with its box
}

void GulabJamun_3::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isAllItemPoured) {
    PickUpFirstHit({floorBowl, bakingSodaObject}, kPlateHintFrom, kPlateHintTo);
  } else if (SpriteHit(handObject)) {
    PickUpWithHint(handObject, kPlateHintFrom, kPlateHintTo);
  }
}

void GulabJamun_3::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isAllItemPoured) {
    if (auto* field = FirstInside(plateCollider->bounds(), {&floorBowl, &bakingSodaObject})) PourIngredient(*field);
    return;
  }
  if (handObject) ContinuousStep(handObject, KneadingRow(), currentFillAmountValue);
}

void GulabJamun_3::PourIngredient(Ref<SceneObject>& field) {
  PourRow row;
  row.tilt = {0, -28.37f, 0};
  row.burst = magicPoofPS;
  if (&field == &floorBowl) {
    row.spot = {1.251f, -0.062f, 0};
    row.streamMove = row.contentsMove = Vec3{-0.84f, -0.19f, 0};
    row.loop = floorPouringSound;
    row.fillTarget = Grows(floorLayerOnBowl);
  } else {
    row.spot = {-1.15f, 0.3399999f, 0};
    row.streamMove = row.contentsMove = Vec3{0.722f, -0.391f, 0};
    row.loop = bakingSodePouringSound;
    row.fillTarget = Grows(bakingSodaLayerOnBowl);
    // The spoon goes back onto its box, and the box leaves with it.
    row.exit = PourRow::Exit::LocalReturnThenDone;
    row.localReturn = {-0.497f, 0.738f, 0};
    row.leaving = [this] { return MoveYTo(bakingSodaObject->parent(), -5.32f, 1); };
  }
  PourDropped(field, row, [this] { CheckAllItemPoured(); });
}

void GulabJamun_3::CheckAllItemPoured() {
  if (floorBowl || bakingSodaObject) return;
  isAllItemPoured = true;
  MoveYTo(handObject, -1.58f, 1).WhenDone([this] { loadingBarBg->SetActive(true); });
}

ContinuousRow GulabJamun_3::KneadingRow() {
  ContinuousRow row;
  row.target = plateCollider;
  // Every held frame; the hand keeps its z of 0 (the drag keeps an item's own z).
  row.clamp = ClampBox{-3.01f, 3.23f, -3.69f, -1.65f, false, std::nullopt};
  row.loop = mixingSound;
  row.animatorOnContact = true;
  row.increment = 0.005f;
  row.fading = {floorLayerOnBowl, bakingSodaLayerOnBowl};
  row.mixture = mixtureLayer;
  row.mixtureAlpha = ContinuousRow::MixtureAlpha::Untouched;
  // The dough takes the pictures of the image array as kneading goes on.
  auto entry = [this](size_t i) {
    return i < arrayOfMixtureImages.size() ? &arrayOfMixtureImages[i] : nullptr;
  };
  row.bands = {
      {0.0f, 0.1f, true, std::nullopt},
      {0.1f, 0.2f, true, true, entry(0)},
      {0.2f, 0.3f, false, true},
      {0.3f, 0.4f, true, false, entry(1)},
      {0.4f, 0.5f, false, false},
      {0.5f, 0.6f, true, std::nullopt, entry(2)},
      {0.6f, 0.7f, true, true},
      {0.7f, 0.8f, false, true, entry(3)},
      {0.8f, 0.9f, true, false},
      {0.9f, 0.99f, false, false},
  };
  row.finalImage = arrayOfMixtureImages.empty() ? nullptr : &arrayOfMixtureImages.back();
  row.whenGone = [this] {
    Poof(fireworkPS);
    ShowNextButton();  // stop stays set: the level takes no more input
  };
  return row;
}

void GulabJamun_3::OnTouchEnded() {
  ReleaseSelected([this] {
    if (!handObject) return;
    if (auto* animator = handObject->GetComponent<Animator>()) animator->SetEnabled(false);
  });
}

}  // namespace ss
