// Baklava_1: sugar, lemon and water poured into the pan on the stove, the stove
// switched on, the syrup stirred with the spoon until done, the stove switched off.
#pragma once

#include "shell/levels/level_controller.h"

namespace ss {

class Baklava_1 : public LevelController {
  SS_SCRIPT(Baklava_1)
 public:
  Ref<BoxCollider> plateCollider;
  Ref<SceneObject> sugerBowl;
  Ref<SpriteView> sugerLayerOnBowl;
  Ref<SceneObject> lemonObject;
  Ref<SpriteView> lemonLayerOnBowl;
  Ref<SceneObject> waterBowlObject;
  Ref<SpriteView> waterLayerOnBowl;
  Ref<BoxCollider> buttonToTurnOnStove;
  Ref<UIText> stoveText;
  Ref<BoxCollider> buttonToTurnOffStove;
  Ref<SceneObject> handObject;
  Ref<SpriteView> mixtureLayer;
  Sprite mixureChangeImage;
  Sprite finalMixtureImage;
  SoundClipRef sugerPouringSound;
  SoundClipRef lemonPouringSound;
  SoundClipRef waterPouringSound;
  SoundClipRef mixingSpoonSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;
  Ref<ParticleEffect> waterBubblePS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void CheckAllItemPoured1();
  void Fields(FieldVisitor& v) override;

 private:
  StoveChainRow StoveSteps();
  void PourIngredient(Ref<SceneObject>& field);
  void StirStep();

  bool isFirstSectionComplete = false;
  bool isStoveOn = false;
  bool isStoveOff = false;
  float currentFillAmountValue = 0;
};

}  // namespace ss
