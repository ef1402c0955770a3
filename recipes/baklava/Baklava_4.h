// Baklava_4: the tray goes into the oven, the oven is switched on and off, the
// baked baklava comes out, the oven pops away and the recipe is marked complete.
#pragma once

#include "shell/levels/level_controller.h"

namespace ss {

class Baklava_4 : public LevelController {
  SS_SCRIPT(Baklava_4)
 public:
  Ref<BoxCollider> ovenObject;
  Ref<SceneObject> ovenOpenDoor;
  Ref<SceneObject> ovenCloseDoor;
  Ref<FillImage> ovenLoadingBarFill;
  Ref<UIButton> ovenOnButton;
  Ref<UIButton> ovenOffButton;
  Ref<SceneObject> trayObject;
  SoundClipRef ovenWorkingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void TurnOnTheOven();
  void TurnOffTheOven();
  void Fields(FieldVisitor& v) override;

 private:
  void PutTrayIntoOven();
  ApplianceRow Oven() const;

  bool isTrayPlacedToOven = false;
};

}  // namespace ss
