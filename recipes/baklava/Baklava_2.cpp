// Baklava level 2: stove on, butter and oil into the pan, beat, stove off.
#include "recipes/baklava/Baklava_2.h"

#include <memory>

namespace ss {

namespace {
// Every pick-up of this level shows the same hint, at the pan.
constexpr Vec3 kHintFrom{0, -0.16f, 0}, kHintTo{0, 0.09f, 0};
constexpr Vec3 kTilt{0, -28.37f, 0};
constexpr float kExitY = -4.96f;
}  // namespace

// The record puts the loading bar between the progress value and isAllItemPoured.
void Baklava_2::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Public("buttonToTurnOnStove", buttonToTurnOnStove);
  v.Public("stoveText", stoveText);
  v.Private("isStoveOn", isStoveOn);
  v.Public("buttonToTurnOffStove", buttonToTurnOffStove);
  v.Private("isStoveOff", isStoveOff);
  v.Public("butterBowl", butterBowl);
  v.Public("butterLayerOnBowl", butterLayerOnBowl);
  v.Public("oilBowlObject", oilBowlObject);
  v.Public("oilLayerOnBowl", oilLayerOnBowl);
  v.Public("handObject", handObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("finalMixtureImage", finalMixtureImage);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("loadingBarBg", loadingBarBg);
  v.Public("loadingBarFillAmount", loadingBarFillAmount);
  v.Private("isAllItemPoured", isAllItemPoured);
  v.Public("oilPouringSound", oilPouringSound);
  v.Public("butterPouringSound", butterPouringSound);
  v.Public("eggBeatingSound", eggBeatingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  v.Public("oilPS", oilPS);
  v.Public("nextButton", nextButton);
  v.Public("indicator", indicator);
  PrivateRecord(v);
}

void Baklava_2::Start() {
  TakeCamera(false);  // this level keeps the camera's aspect as it is
  ShowHint({0.88f, -1.68f, 0}, {0.88f, -1.47f, 0});
}

void Baklava_2::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isStoveOn || isAllItemPoured) {
    StoveChain(StoveSteps(), isStoveOn, &isStoveOff);
  } else if (SpriteHit(butterBowl)) {
    PickUpWithHint(butterBowl, kHintFrom, kHintTo);
  } else if (SpriteHit(oilBowlObject)) {
    PickUpWithHint(oilBowlObject, kHintFrom, kHintTo);
  }
}

// The stove goes on first; the bowls come in then, and the hand only once they have
// poured. Touches wait for the oil bowl.
StoveChainRow Baklava_2::StoveSteps() {
  StoveChainRow row =
      StoveChainOf(buttonToTurnOnStove, buttonToTurnOffStove, stoveText, handObject, fireworkPS);
  row.switchedOn = [this] {
    stop = true;
    MoveYTo(butterBowl, -0.55f, 1);
    MoveYTo(oilBowlObject, -0.69f, 1).WhenDone([this] { stop = false; });
  };
  row.handComesWithStove = false;
  row.handHintFrom = kHintFrom;
  row.handHintTo = kHintTo;
  row.offHintFrom = {-0.874f, -1.66f, 0};
  row.offHintTo = {-0.874f, -1.47f, 0};
  return row;
}

void Baklava_2::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isAllItemPoured) {
    const BoxBounds pan = plateCollider->bounds();
    if (butterBowl && pan.Contains(butterBowl->position())) DropButter();
    else if (oilBowlObject && pan.Contains(oilBowlObject->position())) DropOil();
    return;
  }
  if (handObject) BeatStep();
}

// The bowl tips, the piece hops out into the middle of the pan and stays there.
void Baklava_2::DropButter() {
  auto piece = std::make_shared<Ref<SceneObject>>();
  PourRow row;
  row.spot = {2.28f, -0.23f, 0};
  row.tilt = kTilt;
  row.stream = nullptr;
  row.effect = butterPouringSound;
  row.stopLoop = false;  // no loop plays while the butter drops
  row.contents = nullptr;
  // The piece leaves the bowl for the pan: its hop is the pour.
  row.fillTarget = [this, piece] {
    *piece = butterBowl->Find("itemLayer");
    if (!*piece) return TweenHandle(nullptr);
    (*piece)->SetParent(plateCollider->object());
    return LocalJumpTo(*piece, {0, 0, 0}, 1, 1, 1);
  };
  row.filled = [this, piece] { SetSortingLayer(*piece, "Default"); };
  row.burst = magicPoofPS;
  row.exitY = kExitY;
  PourDropped(butterBowl, row, [this] { CheckAllItemPoured(); });
}

void Baklava_2::DropOil() {
  PourRow row;
  row.spot = {-0.87f, -0.26f, 0};
  row.tilt = kTilt;
  row.loop = oilPouringSound;
  row.contentsMove = Vec3{0.575f, -0.185f, 0};
  row.streamMove = Vec3{0.575f, -0.185f, 0};
  row.fillTarget = Grows(oilLayerOnBowl);
  row.burst = magicPoofPS;
  row.exitY = kExitY;
  PourDropped(oilBowlObject, row, [this] { CheckAllItemPoured(); });
}

void Baklava_2::CheckAllItemPoured() {
  if (butterBowl || oilBowlObject) return;
  isAllItemPoured = true;
  MoveYTo(handObject, -1.58f, 1).WhenDone([this] { loadingBarBg->SetActive(true); });
}

// The beater at the hand's first child beats while it touches the pan: butter and
// oil fade into the mixture, which turns as it is beaten; the oil sizzles at the end.
void Baklava_2::BeatStep() {
  ContinuousRow row;
  row.target = plateCollider;
  row.loop = eggBeatingSound;
  row.fading = {butterLayerOnBowl, oilLayerOnBowl};
  row.mixture = mixtureLayer;
  row.bands = TurnsFromHalfway();
  row.finalImage = &finalMixtureImage;
  row.atEnd = [this] { oilPS->Play(); };
  row.whenGone = [this] { StirringDone(StoveSteps(), handObject); };
  ContinuousStep(handObject, row, currentFillAmountValue);
}

void Baklava_2::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
