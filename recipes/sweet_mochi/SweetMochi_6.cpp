// Sweet mochi level 6: a leaf on every mochi, and the recipe is done.
#include "recipes/sweet_mochi/SweetMochi_6.h"

namespace ss {

namespace {
// Runs one round per ball: a ball is dragged to the slab, a leaf is dragged onto it, and the ball
// flies off to its place. The phase lives in selectedDoughBall and isLeafPlaced: no ball selected
// means a ball is wanted, a ball without a leaf means a leaf is wanted, both set means the ball is
// leaving. The touch handlers read this pair, and BallArrived clears it for the next round.
const Vec3 kRowHintFrom{-3.43f, -1.91f, 0}, kRowHintTo{-3.43f, 0.66f, 0};
}  // namespace

void SweetMochi_6::Fields(FieldVisitor& v) {
  v.Public("woodenSlabCollider", woodenSlabCollider);
  v.Public("arrayOfSmallDoughBalls", arrayOfSmallDoughBalls);
  v.Private("selectedDoughBall", selectedDoughBall);
  v.Public("arrayOfEndPointBalls", arrayOfEndPointBalls);
  v.Public("leafsPlateObject", leafsPlateObject);
  v.Public("arrayOfLeafs", arrayOfLeafs);
  v.Private("isLeafPlaced", isLeafPlaced);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void SweetMochi_6::Start() {
  TakeCamera(false);
  ShowHint(kRowHintFrom, kRowHintTo);
}

void SweetMochi_6::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (selectedDoughBall && isLeafPlaced) return;  // the ball is on its way to the plate
  const std::vector<Ref<SceneObject>>& candidates = selectedDoughBall ? arrayOfLeafs : arrayOfSmallDoughBalls;
  int i = FirstSpriteHit(candidates);
  if (i < 0) return;
  HideHint();
  PickUpWithHint(candidates[static_cast<size_t>(i)], {0, -0.9f, 0}, {0, -0.43f, 0});
}

void SweetMochi_6::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!selectedDoughBall) {
    if (woodenSlabCollider->bounds().Contains(selectedItem->position())) BallToSlab();
  } else if (selectedDoughBall->GetComponent<SpriteView>()->bounds().Contains(selectedItem->position())) {
    LeafOnBall();
  }
}

void SweetMochi_6::BallToSlab() {
  Ref<SceneObject> ball = TakeOutOfDrag();
  SetSortingLayer(ball, "Default");
  Cheer();
  LocalMoveTo(ball, {3.44f, -0.05f, 0}, 1).WhenDone([this, ball] {
    // Set on landing, not on the drop: from here on touches look for leaves instead of balls.
    selectedDoughBall = ball;
    if (ball) Poof(smokePoofPS, ball->position());
    MoveYTo(leafsPlateObject, -1.69f, 1).WhenDone([this] {
      ShowHint({3.52f, -1.13f, 0}, {3.52f, -0.8f, 0});
      stop = false;
    });
  });
}

// The leaf settles on the ball; the plate of leaves goes, and the ball with its leaf
// flies to the first free place on the serving plate.
void SweetMochi_6::LeafOnBall() {
  Ref<SceneObject> leaf = TakeOutOfDrag();
  SetSortingLayer(leaf, "Default");
  Cheer();
  isLeafPlaced = true;
  Ref<SceneObject> ball = selectedDoughBall;
  SendToSlot(leaf, ball, LocalMoveIntoPlace()).WhenDone([this, ball] {
    MoveYTo(leafsPlateObject, -3.89f, 1);
    // The ball has yet to fly, so it is isLeafPlaced that keeps OnTouchBegin from picking anything
    // up until BallArrived.
    stop = false;
    if (!ball) return;
    Poof(fireworkPS, ball->position());
    // Taken out before the flight, so the list is already empty when the last ball lands and
    // BallArrived can finish the level.
    RemoveItem(arrayOfSmallDoughBalls, ball);
    SendToSlot(ball, arrayOfEndPointBalls.front(), LocalMoveIntoPlace()).WhenDone([this] {
      BallArrived();
    });
  });
}

void SweetMochi_6::BallArrived() {
  selectedDoughBall = nullptr;
  isLeafPlaced = false;
  // The used place goes only after the landing; the next ball then finds its own at the front, so
  // there must be a place for every ball.
  arrayOfEndPointBalls.erase(arrayOfEndPointBalls.begin());
  if (arrayOfSmallDoughBalls.empty()) {
    WriteCompletionMark();
    ShowNextButton();
  } else {
    ShowHint(kRowHintFrom, kRowHintTo);
  }
}

void SweetMochi_6::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
