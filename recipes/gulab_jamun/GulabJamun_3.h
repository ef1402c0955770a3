// GulabJamun_3: flour and baking soda poured onto the plate, then the dough kneaded
// by hand until it is smooth.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class GulabJamun_3 : public LevelController {
  SS_SCRIPT(GulabJamun_3)
 public:
  Ref<BoxCollider> plateCollider;
  Ref<SceneObject> floorBowl;
  Ref<SpriteView> floorLayerOnBowl;
  Ref<SceneObject> bakingSodaObject;
  Ref<SpriteView> bakingSodaLayerOnBowl;
  Ref<SceneObject> handObject;
  Ref<SpriteView> mixtureLayer;
  std::vector<Sprite> arrayOfMixtureImages;
  SoundClipRef floorPouringSound;
  SoundClipRef bakingSodePouringSound;
  SoundClipRef mixingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void CheckAllItemPoured();
  void Fields(FieldVisitor& v) override;

 private:
  void PourIngredient(Ref<SceneObject>& field);
  ContinuousRow KneadingRow();

  float currentFillAmountValue = 0;
  bool isAllItemPoured = false;
};

}  // namespace ss
