// SweetMochi_3: the plate of batter put on the stove, the stove switched on, the
// dough stirred with the spatula until cooked, the stove switched off.
#pragma once

#include "shell/levels/level_controller.h"

namespace ss {

class SweetMochi_3 : public LevelController {
  SS_SCRIPT(SweetMochi_3)
 public:
  Ref<BoxCollider> stoveCollider;
  Ref<SceneObject> spoonObject;
  Ref<SceneObject> plateObject;
  Ref<BoxCollider> buttonToTurnOnStove;
  Ref<UIText> stoveText;
  Ref<BoxCollider> buttonToTurnOffStove;
  Ref<SceneObject> handObject;
  Ref<SpriteView> mixtureLayer;
  Sprite mixureChangeImage;
  Sprite finalMixtureImage;
  SoundClipRef mixingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  void PutPlateOnStove();
  StoveChainRow StoveSteps();
  ContinuousRow Stirring();

  bool isStoveOn = false;
  bool isStoveOff = false;
  float currentFillAmountValue = 0;
};

}  // namespace ss
