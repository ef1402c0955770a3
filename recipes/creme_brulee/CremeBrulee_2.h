// CremeBrulee_2: the cream pot heats on the stove, its cream is poured on the batter,
// the egg beater beats it, the bowl is poured through the strainer and the strainer
// is emptied into the cooking bowl.
#pragma once

#include <vector>

#include "platform/anim/animator.h"
#include "shell/levels/level_controller.h"

namespace ss {

class CremeBrulee_2 : public LevelController {
  SS_SCRIPT(CremeBrulee_2)
 public:
  Ref<SceneObject> finalMixtureBowl;
  Ref<SpriteView> creamLayerOnBowl;
  Ref<BoxCollider> stove2Point;
  Ref<SceneObject> creamPot;
  Ref<SceneObject> eggBeaterObject;
  Ref<SpriteView> mixtureLayer;
  std::vector<Sprite> finalMixtureImage;
  Ref<BoxCollider> streamerObject;
  Ref<SceneObject> batterLayer;
  Ref<BoxCollider> cookingBowl;
  Ref<SceneObject> mixtureLayerInCookingBowl;
  SoundClipRef creamPouringSound;
  SoundClipRef newMixturePouringSound;
  SoundClipRef eggBeatingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  SceneObject* Strainer() const { return streamerObject ? streamerObject->object() : nullptr; }
  Animator* BeaterAnimator() const;
  void HeatCream();
  void PourCream();
  ContinuousRow Beating();
  void PourThroughStrainer();
  void FillCookingBowl();

  bool isCreamBoiled = false;
  bool isPourToBowl = false;
  float currentFillAmountValue = 0;
  bool isBatterPoured = false;
  bool isCookingBowlFilled = false;
};

}  // namespace ss
