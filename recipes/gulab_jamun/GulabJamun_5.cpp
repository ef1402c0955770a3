// Gulab jamun level 5: the balls into the oil one by one, each fried under its own
// bar, and back onto the plate; the next button once the last one lands.
#include "recipes/gulab_jamun/GulabJamun_5.h"

#include <algorithm>

namespace ss {

void GulabJamun_5::Fields(FieldVisitor& v) {
  v.Public("panCollider", panCollider);
  v.Public("plateCollider", plateCollider);
  v.Public("arrayOfBalls", arrayOfBalls);
  v.Public("arrayOfPointsInPan", arrayOfPointsInPan);
  v.Private("arrayOfBallsTemp", arrayOfBallsTemp);
  v.Public("fireworkPS", fireworkPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void GulabJamun_5::Start() {
  TakeCamera(false);
  JitterSpots(arrayOfPointsInPan);
  MoveYTo(plateCollider->object(), -0.67f, 1);
}

void GulabJamun_5::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!arrayOfBalls.empty() && PickBall(arrayOfBalls, kPanHint, kPanHintTo)) return;
  PickBall(arrayOfBallsTemp, {-2.27f, -0.32f, 0}, {-2.27f, -0.01f, 0});
}

void GulabJamun_5::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  SceneObject* ball = selectedItem;
  const bool raw = std::any_of(arrayOfBalls.begin(), arrayOfBalls.end(), [&](const auto& b) { return b.get() == ball; });
  if (raw && !Fried(ball) && panCollider->bounds().Contains(ball->position())) {
    DropIntoPan(arrayOfBalls, arrayOfBallsTemp, arrayOfPointsInPan, smokePoofPS);
  } else if (!arrayOfBallsTemp.empty() && Fried(ball) && plateCollider->bounds().Contains(ball->position())) {
    OntoPlate();
  }
}

// A fried ball back to its place on the plate; the level ends when the last one lands.
void GulabJamun_5::OntoPlate() {
  Ref<SceneObject> ball = TakeOutOfDrag();
  Remove(arrayOfBallsTemp, ball);
  stop = false;
  SetSortingLayer(ball, "Default");
  Cheer();
  BackOnPlate(ball, plateCollider->object(), true).WhenDone([this, ball] {
    Poof(fireworkPS, ball->position());
    if (arrayOfBallsTemp.empty() && arrayOfBalls.empty()) ShowNextButton();
  });
}

void GulabJamun_5::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
