// Sweet mochi level 5: roll, fill and fold each ball.
#include "recipes/sweet_mochi/SweetMochi_5.h"

#include <string>

#include "shell/services/ad_service.h"

namespace ss {

namespace {
const Vec3 kRowHintFrom{-3.43f, -1.27f, 0}, kRowHintTo{-3.43f, 1.27f, 0};
const Vec3 kSlabHintFrom{0, -0.33f, 0}, kSlabHintTo{0, -0.02f, 0};
}  // namespace

void SweetMochi_5::Fields(FieldVisitor& v) {
  v.Public("woodenSlabCollider", woodenSlabCollider);
  v.Public("arrayOfSmallDoughBalls", arrayOfSmallDoughBalls);
  v.Private("selectedDoughBall", selectedDoughBall);
  v.Public("rollingPinObject", rollingPinObject);
  v.Private("isDoughBallFlatten", isDoughBallFlatten);
  v.Public("mixtureBowlObject", mixtureBowlObject);
  v.Public("handObject", handObject);
  v.Public("doughWithBlackMixtureLayer", doughWithBlackMixtureLayer);
  v.Private("isBlackMixturePicked", isBlackMixturePicked);
  v.Private("isBlackMixturePoured", isBlackMixturePoured);
  v.Private("tapCounter", tapCounter);
  v.Public("arrayOfEndPointBalls", arrayOfEndPointBalls);
  v.Public("rollingPinSound", rollingPinSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void SweetMochi_5::Start() {
  TakeCamera(false);
  AdService::HideBanner();
  ShowHint(kRowHintFrom, kRowHintTo);
}

// The ball's first child: the flat dough that the pin rolls out and the filling goes on.
SpriteView* SweetMochi_5::FlatLayer() const {
  SceneObject* flat = selectedDoughBall ? selectedDoughBall->GetChild(0) : nullptr;
  return flat ? flat->GetComponent<SpriteView>() : nullptr;
}

void SweetMochi_5::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!selectedDoughBall) {
    int i = FirstSpriteHit(arrayOfSmallDoughBalls);
    if (i < 0) return;
    HideHint();
    PickUpWithHint(arrayOfSmallDoughBalls[static_cast<size_t>(i)], kSlabHintFrom, kSlabHintTo);
  } else if (!isDoughBallFlatten) {
    if (SpriteHit(rollingPinObject)) PickUpWithHint(rollingPinObject, kSlabHintFrom, kSlabHintTo);
  } else if (!isBlackMixturePoured) {
    if (!SpriteHit(handObject)) return;
    HideHint();
    if (isBlackMixturePicked) PickUpWithHint(handObject, {-1.142f, -0.092f, 0}, {-1.142f, 0.113f, 0});
    else PickUpWithHint(handObject, {2.93f, -0.11f, 0}, {2.93f, 0.23f, 0});
  } else if (tapCounter <= 4) {
    if (SpriteHit(selectedDoughBall)) FoldTap();
  }
}

void SweetMochi_5::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!selectedDoughBall) {
    if (woodenSlabCollider->bounds().Contains(selectedItem->position())) BallToSlab();
  } else if (!isDoughBallFlatten) {
    Roll();
  } else if (!isBlackMixturePoured) {
    Fill();
  }
}

void SweetMochi_5::BallToSlab() {
  Ref<SceneObject> ball = TakeOutOfDrag();
  SetSortingLayer(ball, "Default");
  Cheer();
  MoveTo(ball, {0, -0.58f, 0}, 1).WhenDone([this, ball] {
    selectedDoughBall = ball;
    Poof(smokePoofPS);
    MoveYTo(rollingPinObject, -2.77f, 1);
    stop = false;
  });
}

// The pin rolls up and down the middle line; while it is on the ball the flat dough
// shows a little more each frame, and once it is solid the pin goes and the filling comes.
void SweetMochi_5::Roll() {
  SpriteView* flat = FlatLayer();
  if (!flat) return;
  ContinuousRow row;
  row.targetSprite = selectedDoughBall->GetComponent<SpriteView>();
  row.toolChild = -1;
  row.toolSprite = true;
  row.clamp = ClampBox{0, 0, -2.77f, 0.87f, false, 0.f};
  row.loop = rollingPinSound;
  row.doneAt = 1;
  row.drivesBar = false;
  row.eachFrame = [flat](float a) { flat->color = {1, 1, 1, a}; };
  row.atEnd = [this] {
    stop = false;
    isDoughBallFlatten = true;
  };
  row.exitY = -3.79f;
  row.whenGone = [this] { BringFilling(); };
  float alpha = flat->color.a;  // the rolling's progress is the flat dough's alpha
  ContinuousStep(rollingPinObject, row, alpha);
}

// The slab slides aside, the bowl of filling comes in, then the hand.
void SweetMochi_5::BringFilling() {
  Poof(magicPoofPS);
  MoveXTo(woodenSlabCollider->object(), -1.1f, 1).WhenDone([this] {
    MoveYTo(mixtureBowlObject, -0.47f, 1).WhenDone([this] {
      MoveYTo(handObject, -1.69f, 1);
      ShowHint({2.93f, -0.11f, 0}, {2.93f, 0.23f, 0});
    });
  });
}

// The fingertip dips into the bowl, then puts the filling on the flat dough.
void SweetMochi_5::Fill() {
  ClampSelected({-3.13f, 3.35f, -3.27f, -1.69f, false, std::nullopt});
  SceneObject* tip = handObject->GetChild(0);
  SceneObject* onFinger = handObject->Find("MixtureLayer");
  if (!isBlackMixturePicked) {
    auto* bowl = mixtureBowlObject->GetComponent<SpriteView>();
    if (!bowl->bounds().Contains(tip->position())) return;
    isBlackMixturePicked = true;
    HideHint();
    ShowHint({-1.142f, -0.092f, 0}, {-1.142f, 0.113f, 0});
    if (onFinger) onFinger->SetActive(true);
    return;
  }
  auto* ball = selectedDoughBall->GetComponent<SpriteView>();
  auto* fingertip = tip->GetComponent<BoxCollider>();
  if (!ball->bounds().Intersects(fingertip->bounds())) return;
  TakeOutOfDrag();
  Cheer();
  if (SpriteView* flat = FlatLayer()) flat->SetSprite(doughWithBlackMixtureLayer);
  if (onFinger) onFinger->SetActive(false);
  MoveTo(handObject, {0.56f, -4.95f, 0}, 1).WhenDone([this] {
    Poof(fireworkPS);
    MoveYTo(mixtureBowlObject, -4.55f, 1).WhenDone([this] {
      MoveXTo(woodenSlabCollider->object(), 0, 1).WhenDone([this] {
        stop = false;
        ShowHint(kSlabHintFrom, kSlabHintTo);
      });
    });
    isBlackMixturePoured = true;
  });
}

// One fold of the dough over the filling; the fifth closes it and sends it to its place.
void SweetMochi_5::FoldTap() {
  if (SceneObject* piece = selectedDoughBall->Find("PieceLayer (" + std::to_string(tapCounter) + ")"))
    piece->SetActive(true);
  tapCounter += 1;
  HideHint();
  Poof(smokePoofPS, selectedDoughBall->position());
  if (tapCounter < 5) return;
  Ref<SceneObject> ball = selectedDoughBall;
  RemoveItem(arrayOfSmallDoughBalls, ball);
  SendToSlot(ball, arrayOfEndPointBalls.front(), LocalMoveIntoPlace()).WhenDone([this] { BallDone(); });
}

void SweetMochi_5::BallDone() {
  selectedDoughBall = nullptr;
  arrayOfEndPointBalls.erase(arrayOfEndPointBalls.begin());
  isBlackMixturePoured = false;
  isDoughBallFlatten = false;
  isBlackMixturePicked = false;
  tapCounter = 0;
  if (arrayOfSmallDoughBalls.empty()) ShowNextButton();
  else ShowHint(kRowHintFrom, kRowHintTo);
}

void SweetMochi_5::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
