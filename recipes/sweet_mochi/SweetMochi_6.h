// SweetMochi_6: the recipe's last scene. Ball by ball, a finished mochi onto the
// wooden slab, a leaf from the plate of leaves on top of it, and the mochi with its
// leaf onto the serving plate; when the plate is full the recipe is done.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class SweetMochi_6 : public LevelController {
  SS_SCRIPT(SweetMochi_6)
 public:
  Ref<BoxCollider> woodenSlabCollider;
  std::vector<Ref<SceneObject>> arrayOfSmallDoughBalls;
  std::vector<Ref<SceneObject>> arrayOfEndPointBalls;
  Ref<SceneObject> leafsPlateObject;
  std::vector<Ref<SceneObject>> arrayOfLeafs;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  void BallToSlab();
  void LeafOnBall();
  void BallArrived();

  Ref<SceneObject> selectedDoughBall;
  // Set from the moment a leaf lands on the ball until the ball has reached its place,
  // so that no second leaf can be put on a ball that is already on its way.
  bool isLeafPlaced = false;
};

}  // namespace ss
