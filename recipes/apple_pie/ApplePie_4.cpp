// Apple pie level 4: apple pieces into the dish, the sweet mixture over them, the crumble on top.
#include "recipes/apple_pie/ApplePie_4.h"

namespace ss {

namespace {
// Every pick-up of this level points at the pie dish.
constexpr HintPath kDishHint{{-1.95f, -0.23f, 0}, {-1.95f, 0.12f, 0}};
// Where the spoon's stream and its contents go while it pours, and where they rest.
constexpr Vec3 kPourTarget{-0.811f, -0.402f, 0};
constexpr Vec3 kSpoonBowl{-0.675f, -0.252f, 0};
}  // namespace

void ApplePie_4::Fields(FieldVisitor& v) {
  v.Public("applesPlate", applesPlate);
  v.Public("applesPlacingBowl", applesPlacingBowl);
  v.Public("arrayOfApplePiecesToPlace", arrayOfApplePiecesToPlace);
  v.Public("arrayOfApplePieces", arrayOfApplePieces);
  v.Public("mixtureBowl", mixtureBowl);
  v.Public("mixtureSpoonObject", mixtureSpoonObject);
  v.Public("mixtureLayerOnApples", mixtureLayerOnApples);
  v.Private("isHoneyPasted", isHoneyPasted);
  v.Public("bowlWithCrush", bowlWithCrush);
  v.Public("crushLayer", crushLayer);
  v.Private("isCrushPlaced", isCrushPlaced);
  v.Public("sugerPouringSound", sugerPouringSound);
  v.Public("thickLiquidPouringSound", thickLiquidPouringSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void ApplePie_4::Start() {
  TakeCamera(false);
  MoveYTo(applesPlate, -0.52f, 1);  // the plate of pieces comes in
}

void ApplePie_4::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  PickOptions underFinger;
  underFinger.underFinger = true;  // the spoon and the crumble jump under the finger
  underFinger.hint = kDishHint;
  if (!arrayOfApplePiecesToPlace.empty()) {
    int i = FirstSpriteHit(arrayOfApplePiecesToPlace);
    if (i >= 0) PickUpWithHint(arrayOfApplePiecesToPlace[i], kDishHint.from, kDishHint.to);
  } else if (isHoneyPasted) {
    if (!isCrushPlaced && SpriteHit(crushLayer)) PickUp(crushLayer, underFinger);
  } else if (SpriteHit(mixtureSpoonObject)) {
    PickUp(mixtureSpoonObject, underFinger);
  }
}

bool ApplePie_4::OnBowl(SceneObject* item) const {
  auto* bowl = applesPlacingBowl->GetComponent<SpriteView>();
  return item && bowl && bowl->bounds().Contains(item->position());
}

void ApplePie_4::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!arrayOfApplePiecesToPlace.empty()) {
    // A piece goes into the first free place its picture touches.
    const BoxBounds piece = selectedItem->GetComponent<SpriteView>()->bounds();
    for (size_t i = 0; i < arrayOfApplePieces.size(); ++i) {
      if (arrayOfApplePieces[i]->GetComponent<SpriteView>()->bounds().Intersects(piece)) {
        PlacePiece(i);
        return;
      }
    }
  } else if (isHoneyPasted) {
    if (!isCrushPlaced && OnBowl(crushLayer)) CrumbleOnApples();
  } else if (OnBowl(mixtureSpoonObject)) {
    PourMixture();
  }
}

// The placed piece fades in at its place while the dragged one fades out where it
// is; the next piece can be taken at once. The last one brings the mixture.
void ApplePie_4::PlacePiece(size_t i) {
  Ref<SceneObject> piece = selectedItem;
  stop = false;
  selectedItem = nullptr;
  HideHint();
  ColorTo(arrayOfApplePieces[i]->GetComponent<SpriteView>(), {1, 1, 1, 1}, 1);
  ColorTo(piece->GetComponent<SpriteView>(), {1, 1, 1, 0}, 1);
  arrayOfApplePieces.erase(arrayOfApplePieces.begin() + static_cast<std::ptrdiff_t>(i));
  std::erase(arrayOfApplePiecesToPlace, piece);
  if (!arrayOfApplePieces.empty()) return;
  Cheer();
  MoveYTo(mixtureBowl, -0.48f, 1).WithDelay(1).WhenDone([this] { Burst(fireworkPS, {0, 0, 0}); });
  MoveYTo(applesPlate, -5.37f, 1).WithDelay(1);  // the plate leaves
}

// The spoon hops over the dish, tips and pours while the mixture spreads over the
// apples, then goes back to where it was taken; the bowl leaves and the crumble comes.
void ApplePie_4::PourMixture() {
  PourRow row;
  row.spot = {-0.7299998f, 0.51f, 0};
  row.tilt = {0, -28.37f, 0};
  row.streamMove = kPourTarget;
  row.loop = thickLiquidPouringSound;
  row.contentsMove = kPourTarget;
  row.fillTarget = [this] { return ScaleTo(mixtureLayerOnApples->object(), Vec3{1, 1, 1}, 2); };
  row.burst = magicPoofPS;
  row.burstAt = PourRow::BurstAt::Item;
  row.burstAsItGoesBack = true;
  row.exit = PourRow::Exit::MoveBack;
  row.back = previousPosition;
  PourDropped(row, [this] {
    SetSortingLayer(mixtureSpoonObject, "Default");
    MoveYTo(mixtureBowl, -5.42f, 1).WhenDone([this] { MixtureBowlGone(); });
    isHoneyPasted = true;
  });
}

// The spoon is made ready again out of sight, and the crumble bowl comes in.
void ApplePie_4::MixtureBowlGone() {
  if (SceneObject* ps = mixtureSpoonObject->Find("PS")) ps->SetLocalPosition(kSpoonBowl);
  if (SceneObject* contents = mixtureSpoonObject->Find("itemLayer")) {
    contents->SetLocalScale({1, 1, 1});
    contents->SetLocalPosition(kSpoonBowl);
  }
  MoveYTo(bowlWithCrush, -0.45f, 1);
}

void ApplePie_4::CrumbleOnApples() {
  isCrushPlaced = true;
  TakeOutOfDrag();
  Cheer();
  SlotMove hop;
  hop.jumpPower = 1;
  SendToSlot(crushLayer, applesPlacingBowl, hop).WhenDone([this] {
    if (crushLayer) Burst(fireworkPS, crushLayer->position());
    stop = false;
    ShowNextButton();
  });
}

void ApplePie_4::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
