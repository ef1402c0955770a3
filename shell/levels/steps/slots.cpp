// Finding a place in a row and sending an item into it.
#include "shell/levels/level_controller.h"

namespace ss {

// Null places are skipped, and a place beyond the end of taken counts as free: with three places
// and taken holding one true, the result is 1.
int FirstFreeSlot(const std::vector<Ref<SceneObject>>& places, const std::vector<bool>& taken) {
  for (size_t i = 0; i < places.size(); ++i)
    if (places[i] && !(i < taken.size() && taken[i])) return static_cast<int>(i);
  return -1;
}

// When items overlap, the one earlier in the list wins.
int LevelController::FirstSpriteHit(const std::vector<Ref<SceneObject>>& items) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (SpriteHit(items[i])) return static_cast<int>(i);
  return -1;
}

bool LevelController::PickUpFirstHit(const std::vector<Ref<SceneObject>>& items, Vec3 hintFrom, Vec3 hintTo) {
  const int i = FirstSpriteHit(items);
  if (i < 0) return false;
  PickUpWithHint(items[static_cast<size_t>(i)], hintFrom, hintTo);
  return true;
}

// Returns the caller's own field rather than the item, so the caller can empty it. Empty fields
// are passed over, but the pointers in the list must not be null.
Ref<SceneObject>* LevelController::FirstInside(const BoxBounds& box, const std::vector<Ref<SceneObject>*>& fields) {
  for (Ref<SceneObject>* field : fields)
    if (*field && box.Contains((*field)->position())) return field;
  return nullptr;
}

TweenHandle LevelController::SendToSlot(SceneObject* item, SceneObject* place, const SlotMove& how) {
  if (!item || !place) return TweenHandle(nullptr);
  // Done before the move, because localTarget is read in the parent's space; without reparenting
  // it is relative to the item's current parent.
  if (how.reparent) item->SetParent(place);
  // The scaling runs alongside the travel, over the same time; the returned handle follows only
  // the travel.
  if (how.popScale) ScaleTo(item, *how.popScale, how.time).WithEase(Ease::OutBack);
  switch (how.path) {
    case SlotMove::Path::LocalJump: return LocalJumpTo(item, how.localTarget, how.jumpPower, how.jumps, how.time);
    case SlotMove::Path::LocalMove: return LocalMoveTo(item, how.localTarget, how.time);
    case SlotMove::Path::Jump: return JumpTo(item, place->position(), how.jumpPower, how.jumps, how.time);
    case SlotMove::Path::Move: break;
    case SlotMove::Path::AtOnce: item->SetLocalPosition(how.localTarget); return TweenHandle(nullptr);
  }
  return MoveTo(item, place->position(), how.time);
}

}  // namespace ss
