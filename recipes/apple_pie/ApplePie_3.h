// ApplePie_3: the sweet mixture. White sugar, flour, water and brown sugar are
// poured into the pot on the stove, the stove goes on, the hand stirs with its spoon
// until the mixture is done (it bubbles half way), and the stove goes off.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class ApplePie_3 : public LevelController {
  SS_SCRIPT(ApplePie_3)
 public:
  Ref<BoxCollider> plateCollider;
  Ref<SceneObject> sugerBowl;
  Ref<SpriteView> sugerLayerOnBowl;
  Ref<SceneObject> floorBowl;
  Ref<SpriteView> floorLayerOnBowl;
  Ref<SceneObject> brownSugerBowlObject;
  Ref<SpriteView> brownSugerLayerOnBowl;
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
  SoundClipRef brownSugerPouringSound;
  SoundClipRef waterPouringSound;
  SoundClipRef floorPouringSound;
  SoundClipRef spoonMixingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;
  Ref<ParticleEffect> waterBubblePS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;
  void CheckAllItemPoured1();

 private:
  // The ingredient fields in the order they are tested, for picking and dropping.
  std::vector<Ref<SceneObject>*> Ingredients() {
    return {&sugerBowl, &floorBowl, &waterBowlObject, &brownSugerBowlObject};
  }
  StoveChainRow StoveSteps();
  void PourIngredient(Ref<SceneObject>& field);
  ContinuousRow Stirring();

  bool isFirstSectionComplete = false;
  bool isStoveOn = false;
  bool isStoveOff = false;
  float currentFillAmountValue = 0;
};

}  // namespace ss
