// PavlovaCakeMaking_2: an egg is broken into the bowl, sugar, lemon juice and
// vanilla are poured in one after another, and the egg beater whips it all into
// the meringue mixture while the progress bar fills.
#pragma once

#include <functional>
#include <optional>

#include "platform/anim/animator.h"
#include "platform/routine/routine.h"
#include "shell/levels/level_controller.h"

namespace ss {

class PavlovaCakeMaking_2 : public LevelController {
  SS_SCRIPT(PavlovaCakeMaking_2)
 public:
  Ref<BoxCollider> plateCollider;
  Ref<SceneObject> eggObject;
  Ref<SpriteView> eggLayerOnPlate;
  Ref<SceneObject> sugerBowl;
  Ref<SpriteView> sugerLayerOnBowl;
  Ref<SceneObject> lemonObject;
  Ref<SpriteView> lemonLayer;
  Ref<SceneObject> vanillaObject;
  Ref<SpriteView> vanillaLayer;
  Ref<SceneObject> eggBeaterObject;
  Ref<SpriteView> mixtureLayer;
  Sprite finalMixtureImage;
  SoundClipRef eggBreakingSound;
  SoundClipRef sugerPouringSound;
  SoundClipRef lemonPouringSound;
  SoundClipRef vanillaPouringSound;
  SoundClipRef eggBeatingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  Routine StopEggAnimation();
  void Fields(FieldVisitor& v) override;

 private:
  // The first item still present: the only one that can be picked or dropped.
  SceneObject* CurrentItem() const;
  bool PlateHolds(SceneObject* item) const { return plateCollider->bounds().Contains(item->position()); }
  Vec3 PlatePosition() const { return plateCollider->object()->position(); }
  Animator* BeaterAnimator() const { return eggBeaterObject->GetComponent<Animator>(); }
  void BreakEgg();
  void PourItem(Ref<SceneObject>& field);
  void Beat();

  float currentFillAmountValue = 0;
};

}  // namespace ss
