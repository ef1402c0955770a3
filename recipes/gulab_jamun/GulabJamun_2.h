// GulabJamun_2: sugar, lemon and water poured onto the plate, then cardamom, saffron
// and milk; the stove switched on, the syrup stirred with the spoon, the stove off.
#pragma once

#include "shell/levels/level_controller.h"

namespace ss {

// Holds the scene references and the progress of a level that only moves forward. The touch
// handlers read the two section flags to decide what a press or drag means, and the two check
// methods set them. Pour, stove and stirring rows are made on demand from these members.
class GulabJamun_2 : public LevelController {
  SS_SCRIPT(GulabJamun_2)
 public:
  Ref<BoxCollider> plateCollider;
  // An ingredient reference that is empty counts as already poured, so one left unset in the scene
  // is not waited for.
  Ref<SceneObject> sugerBowl;
  Ref<SpriteView> sugerLayerOnBowl;
  Ref<SceneObject> lemonObject;
  Ref<SpriteView> lemonLayerOnBowl;
  Ref<SceneObject> waterBowlObject;
  Ref<SpriteView> waterLayerOnBowl;
  Ref<SceneObject> zafraanBowl;
  Ref<SpriteView> zafraanLayerOnBowl;
  Ref<SceneObject> cardmonObject;
  Ref<SpriteView> cardmonLayerOnBowl;
  Ref<SceneObject> milkBowlObject;
  Ref<SpriteView> milkLayerOnBowl;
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
  SoundClipRef zafraanPouringSound;
  SoundClipRef cardimonPouringSound;
  SoundClipRef milkPouringSound;
  SoundClipRef spoonMixingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void CheckAllItemPoured1();
  void CheckAllItemPoured2();
  void Fields(FieldVisitor& v) override;

 private:
  void PourIngredient(Ref<SceneObject>& field);
  StoveChainRow StoveSteps();
  ContinuousRow StirringRow();

  // Set in this order, as the second round can be picked up only once this is true.
  bool isFirstSectionComplete = false;
  bool isSecondSectionComplete = false;
  bool isStoveOn = false;
  bool isStoveOff = false;
  float currentFillAmountValue = 0;
};

}  // namespace ss
