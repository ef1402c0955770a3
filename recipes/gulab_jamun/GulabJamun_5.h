// GulabJamun_5: frying the balls by hand. The plate of raw balls slides in; each
// ball dragged into the oil hops onto the next free spot and fries under its own
// bar; a fried ball dragged back to the plate hops to the place it came from. When
// every ball is back, the next button. Several balls can fry at once.
#pragma once

#include "recipes/gulab_jamun/GulabJamunFrying.h"

namespace ss {

class GulabJamun_5 : public GulabJamunFrying {
  SS_SCRIPT(GulabJamun_5)
 public:
  Ref<BoxCollider> panCollider;
  Ref<BoxCollider> plateCollider;
  std::vector<Ref<SceneObject>> arrayOfBalls;
  std::vector<Ref<SceneObject>> arrayOfPointsInPan;
  Ref<ParticleEffect> fireworkPS, smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  void OntoPlate();

  std::vector<Ref<SceneObject>> arrayOfBallsTemp;
};

}  // namespace ss
