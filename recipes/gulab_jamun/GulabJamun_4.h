// GulabJamun_4: shaping the balls. The hand is dragged onto the dough and takes a
// piece (the dough gets smaller); the two hands toss the piece from one to the other,
// five taps in turn, and the right hand puts the finished ball in the next place on
// the tray. Once for every place; then the next button.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class GulabJamun_4 : public LevelController {
  SS_SCRIPT(GulabJamun_4)
 public:
  Ref<BoxCollider> plateCollider;
  std::vector<Ref<SceneObject>> arrayOfPoints;
  Ref<SceneObject> smallDoughObject;
  Ref<SceneObject> handObject;
  Ref<SceneObject> leftHandObject, rightHandObject;
  Ref<SceneObject> mixtureObject;
  SoundClipRef doughBounceSound;
  Ref<ParticleEffect> fireworkPS, smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  void TakePiece(SceneObject* hand);
  void Toss();
  void PlaceBall();

  Ref<SceneObject> currentDoughBall;
  bool isDoughPicked = false;
  int doughToHandCounter = 0;
};

}  // namespace ss
