// Baklava_2: the stove switched on, butter and oil into the pan, the hand beats
// them into a mixture, the stove switched off.
#pragma once

#include "shell/levels/level_controller.h"

namespace ss {

class Baklava_2 : public LevelController {
  SS_SCRIPT(Baklava_2)
 public:
  Ref<BoxCollider> plateCollider;
  Ref<BoxCollider> buttonToTurnOnStove;
  Ref<UIText> stoveText;
  Ref<BoxCollider> buttonToTurnOffStove;
  Ref<SceneObject> butterBowl;
  Ref<SpriteView> butterLayerOnBowl;
  Ref<SceneObject> oilBowlObject;
  Ref<SpriteView> oilLayerOnBowl;
  Ref<SceneObject> handObject;
  Ref<SpriteView> mixtureLayer;
  Sprite finalMixtureImage;
  SoundClipRef oilPouringSound;
  SoundClipRef butterPouringSound;
  SoundClipRef eggBeatingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;
  Ref<ParticleEffect> oilPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void CheckAllItemPoured();
  void Fields(FieldVisitor& v) override;

 private:
  StoveChainRow StoveSteps();
  void DropButter();
  void DropOil();
  void BeatStep();

  bool isStoveOn = false;
  bool isStoveOff = false;
  float currentFillAmountValue = 0;
  bool isAllItemPoured = false;
};

}  // namespace ss
