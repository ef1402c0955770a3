// GulabJamun_1: sugar, flour and milk poured onto the mixing plate, the stove slides
// in and is switched on, the hand rubs the mixture together, the stove goes off.
#pragma once

#include "shell/levels/level_controller.h"

namespace ss {

class GulabJamun_1 : public LevelController {
  SS_SCRIPT(GulabJamun_1)
 public:
  Ref<BoxCollider> plateCollider;
  Ref<SceneObject> sugerBowl;
  Ref<SpriteView> sugerLayerOnBowl;
  Ref<SceneObject> floorObject;
  Ref<SpriteView> floorLayerOnBowl;
  Ref<SceneObject> milkBowlObject;
  Ref<SpriteView> milkLayerOnBowl;
  Ref<BoxCollider> stoveCollider;
  Ref<BoxCollider> buttonToTurnOnStove;
  Ref<UIText> stoveText;
  Ref<BoxCollider> buttonToTurnOffStove;
  Ref<SceneObject> handObject;
  Ref<SpriteView> mixtureLayer;
  Sprite finalMixtureImage;
  SoundClipRef oilPouringSound;
  SoundClipRef floorPouringSound;
  SoundClipRef milkPouringSound;
  SoundClipRef eggBeatingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void CheckAllItemPoured();
  void Fields(FieldVisitor& v) override;

 private:
  void PourBowl(Ref<SceneObject>& field);
  StoveChainRow StoveSteps();
  ContinuousRow MixingRow();

  bool isStoveOn = false;
  bool isStoveOff = false;
  float currentFillAmountValue = 0;
  bool isAllItemPoured = false;
};

}  // namespace ss
