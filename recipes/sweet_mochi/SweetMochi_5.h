// SweetMochi_5: ball by ball, a dough ball onto the wooden slab, flattened with the
// rolling pin, black filling taken from its bowl with a fingertip and put on the
// flat dough, then five taps fold the dough closed and the ball goes to its place on
// the serving plate.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class SweetMochi_5 : public LevelController {
  SS_SCRIPT(SweetMochi_5)
 public:
  Ref<BoxCollider> woodenSlabCollider;
  std::vector<Ref<SceneObject>> arrayOfSmallDoughBalls;
  Ref<SceneObject> rollingPinObject;
  Ref<SceneObject> mixtureBowlObject;
  Ref<SceneObject> handObject;
  Sprite doughWithBlackMixtureLayer;
  std::vector<Ref<SceneObject>> arrayOfEndPointBalls;
  SoundClipRef rollingPinSound;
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
  void Roll();
  void BringFilling();
  void Fill();
  void FoldTap();
  void BallDone();
  SpriteView* FlatLayer() const;

  Ref<SceneObject> selectedDoughBall;
  bool isDoughBallFlatten = false;
  bool isBlackMixturePicked = false;
  bool isBlackMixturePoured = false;
  int tapCounter = 0;
};

}  // namespace ss
