// The frying levels' shared steps.
#include "recipes/gulab_jamun/GulabJamunFrying.h"

#include <algorithm>

#include "recipes/gulab_jamun/GulabJamunController.h"

namespace ss {

// Moves balls between lists that the calling level owns and that are changed in place. PickBall
// finds one by touch, DropIntoPan shifts it from raw to inPan and uses up a spot, and BackOnPlate
// reads the place its controller saved.
void GulabJamunFrying::JitterSpots(const Balls& spots) {
  for (const auto& spot : spots) MoveYTo(spot, spot->position().y + 0.02f, 0.5f).WithLoops(-1);
}

bool GulabJamunFrying::PickBall(const Balls& balls, Vec3 hintFrom, Vec3 hintTo) {
  const int i = FirstSpriteHit(balls);
  if (i < 0) return false;
  HideHint();
  PickUpWithHint(balls[static_cast<size_t>(i)], hintFrom, hintTo);
  return true;
}

void GulabJamunFrying::Remove(Balls& list, const SceneObject* ball) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<SceneObject>& b) { return b.get() == ball; }),
             list.end());
}

void GulabJamunFrying::DropIntoPan(Balls& raw, Balls& inPan, Balls& spots, ParticleEffect* smoke,
                                   std::function<void()> landed) {
  Ref<SceneObject> ball = TakeOutOfDrag();
  Remove(raw, ball);
  inPan.push_back(ball);
  stop = false;
  SetSortingLayer(ball, "Default");
  // There must be a free spot here, since front and erase on an empty vector are undefined. Each
  // ball uses one up for good.
  Ref<SceneObject> spot = spots.front();
  spots.erase(spots.begin());
  Cheer();
  Ref<ParticleEffect> smokeRef = smoke;
  // Captured by value, because the hop ends after this call has returned and its locals are gone.
  SendToSlot(ball, spot, SlotMove::HopTo({0, 0, 0})).WhenDone([this, ball, smokeRef, landed] {
    Poof(smokeRef, ball->position());
    ball->GetComponent<GulabJamunController>()->StartCooking();
    if (landed) landed();
  });
}

TweenHandle GulabJamunFrying::BackOnPlate(SceneObject* ball, SceneObject* plate, bool hop) {
  const Vec3 place = ball->GetComponent<GulabJamunController>()->startingPosition;
  return SendToSlot(ball, plate, hop ? SlotMove::HopTo(place) : SlotMove::AtOnceTo(place));
}

}  // namespace ss
