// ApplePie_5: baking. The tray with the pie goes into the oven, the on button bakes
// it, the off button brings it out and sends the oven away; cream grows on the pie,
// a pot of fruit joins it, and the recipe is done.
#pragma once

#include "shell/levels/level_controller.h"

namespace ss {

class ApplePie_5 : public LevelController {
  SS_SCRIPT(ApplePie_5)
 public:
  Ref<BoxCollider> ovenObject;
  Ref<SceneObject> ovenOpenDoor;
  Ref<SceneObject> ovenCloseDoor;
  Ref<FillImage> ovenLoadingBarFill;
  Ref<UIButton> ovenOnButton;
  Ref<UIButton> ovenOffButton;
  Ref<SceneObject> trayObject;
  Ref<SceneObject> fruitPotObject;
  SoundClipRef ovenWorkingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;
  void TurnOnTheOven();
  void TurnOffTheOven();

 private:
  ApplianceRow Oven() const;
  void CreamOnThePie();

  bool isTrayPlacedToOven = false;
};

}  // namespace ss
