// PavlovaCakeMaking_3: the plate of meringue mixture is poured onto the baking
// tray, then the spatula spreads it into a disc while the progress bar fills.
#pragma once

#include "shell/levels/level_controller.h"

namespace ss {

class PavlovaCakeMaking_3 : public LevelController {
  SS_SCRIPT(PavlovaCakeMaking_3)
 public:
  Ref<SceneObject> mixturePlate;
  Ref<BoxCollider> finalTrayCollider;
  Ref<SpriteView> mixtureLayerOnTray;
  Ref<SpriteView> finalMixtureLayerOnTray;
  Ref<SceneObject> SpatulaObject;
  SoundClipRef mixturePouringSound;
  SoundClipRef creamPuttingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  void PourMixture();
  void Spread();
};

}  // namespace ss
