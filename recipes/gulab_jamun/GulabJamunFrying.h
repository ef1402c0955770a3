// GulabJamunFrying: what the two frying levels share. The pan's spots jitter in the
// hot oil; a ball is picked from a list with the hint pointing where it goes; a raw
// ball dropped into the oil hops onto the next free spot and starts frying when it
// lands; a fried ball goes back to the place it had on the plate.
#pragma once

#include <functional>
#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class GulabJamunFrying : public LevelController {
 protected:
  using Balls = std::vector<Ref<SceneObject>>;
  static constexpr Vec3 kPanHint{1.83f, 0, 0}, kPanHintTo{1.83f, 0.28f, 0};

  static void JitterSpots(const Balls& spots);
  // The first ball of the list whose sprite is under the finger, picked up with
  // the hint from `hintFrom` to `hintTo`; false when none is.
  bool PickBall(const Balls& balls, Vec3 hintFrom, Vec3 hintTo);
  // The held ball into the oil: out of the drag (presses go on at once), from `raw`
  // to the end of `inPan`, onto the first of `spots` (which it takes), a cheer; when
  // it lands, the smoke there, it starts frying, then `landed`.
  void DropIntoPan(Balls& raw, Balls& inPan, Balls& spots, ParticleEffect* smoke, std::function<void()> landed = {});
  // A ball becomes the plate's child again, at the place it had when the scene
  // started: with a hop, or at once.
  TweenHandle BackOnPlate(SceneObject* ball, SceneObject* plate, bool hop);
  static bool Fried(const SceneObject* ball) { return ball->tag == "Finish"; }
  static void Remove(Balls& list, const SceneObject* ball);
};

}  // namespace ss
