// CremeBrulee_1: the sugar bowl and the bowl of egg yolks are poured into the
// mixing bowl, then the egg beater beats them until the bar is full.
#pragma once

#include <vector>

#include "platform/anim/animator.h"
#include "shell/levels/level_controller.h"

namespace ss {

class CremeBrulee_1 : public LevelController {
  SS_SCRIPT(CremeBrulee_1)
 public:
  Ref<BoxCollider> plateCollider;
  Ref<SceneObject> sugerBowl;
  Ref<SpriteView> sugerLayerOnBowl;
  Ref<SceneObject> eggYolkObject;
  Ref<SpriteView> eggYolkLayer;
  Ref<SceneObject> eggBeaterObject;
  Ref<SpriteView> mixtureLayer;
  std::vector<Sprite> finalMixtureImage;
  SoundClipRef eggsPouringSound;
  SoundClipRef sugerPouringSound;
  SoundClipRef eggBeaterSound;
  Ref<ParticleEffect> fireworkPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  void PourBowl(Ref<SceneObject>& field);
  void checkTheEnd();
  ContinuousRow Beating();
  Animator* BeaterAnimator() const;

  bool isPart1Done = false;
  float currentFillAmountValue = 0;
};

}  // namespace ss
