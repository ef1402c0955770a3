// Slots: a row of places that items are sent to one by one (balls on a tray,
// apples on a slab, pieces in a pan). The level keeps which places are taken; these
// helpers find a place and send an item into it.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/scene/scene_object.h"

namespace ss {

// How an item travels into its place.
struct SlotMove {
  bool reparent = true;       // becomes a child of the place, keeping its world position
  enum class Path { LocalJump, LocalMove, Jump, Move };
  Path path = Path::LocalJump;  // to the place's origin (local paths) or its world position
  Vec3 localTarget;             // for local paths: where in the place (usually its origin)
  float jumpPower = 1;
  int jumps = 1;
  float time = 1;
  std::optional<float> popScale;  // ScaleTo this (out-back) as it lands in its place
};

// The plain way in: a child of the place, moving to its origin over a second.
inline SlotMove LocalMoveIntoPlace() {
  SlotMove m;
  m.path = SlotMove::Path::LocalMove;
  return m;
}

// Takes an item off a list of items still to be done (a ball that has gone to its place).
inline void RemoveItem(std::vector<Ref<SceneObject>>& list, SceneObject* item) {
  list.erase(std::remove_if(list.begin(), list.end(), [item](const Ref<SceneObject>& r) { return r.get() == item; }),
             list.end());
}

// The index of the first place that is not taken, or -1 when all are.
int FirstFreeSlot(const std::vector<Ref<SceneObject>>& places, const std::vector<bool>& taken);

}  // namespace ss
