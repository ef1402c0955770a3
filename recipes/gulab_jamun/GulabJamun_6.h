// GulabJamun_6: frying on the stove and serving. The stove goes on and the dish of
// syrup comes down onto its shelf; every raw ball goes into the oil and fries on its
// own; then the slotted spoon comes up, and each fried ball is scooped and carried to
// the dish, one at a time. After the last one the dish and spoon go, the next recipe
// opens on the map, and the next button shows.
#pragma once

#include "recipes/gulab_jamun/GulabJamunFrying.h"

namespace ss {

class GulabJamun_6 : public GulabJamunFrying {
  SS_SCRIPT(GulabJamun_6)
 public:
  Ref<BoxCollider> panCollider;
  Ref<BoxCollider> plateCollider;
  Ref<SceneObject> spoonObject;
  std::vector<Ref<SceneObject>> arrayOfBalls;
  std::vector<Ref<SceneObject>> arrayOfPointsInPan;
  Ref<BoxCollider> buttonToTurnOnStove;
  Ref<UIText> stoveText;
  Ref<SceneObject> fryingSound;
  Ref<ParticleEffect> fireworkPS, smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  BoxCollider* SpoonCollider() const;
  void Scoop(SceneObject* ball);
  void Serve();

  bool isDoughBallPicked = false;
  std::vector<Ref<SceneObject>> arrayOfBallsTemp;
  bool isStoveOn = false;
};

}  // namespace ss
