// PavlovaCakeMaking_4: the tray goes into the oven, the oven is switched on and
// off, the baked meringue comes out and the oven pops away; the cream is painted on
// with the cone and confirmed, the fruit is poured on top, and the recipe is done.
#pragma once

#include "platform/mask_paint/mask_paint.h"
#include "shell/levels/level_controller.h"

namespace ss {

class PavlovaCakeMaking_4 : public LevelController {
  SS_SCRIPT(PavlovaCakeMaking_4)
 public:
  Ref<BoxCollider> ovenObject;
  Ref<SceneObject> ovenOpenDoor;
  Ref<SceneObject> ovenCloseDoor;
  Ref<FillImage> ovenLoadingBarFill;
  Ref<UIButton> ovenOnButton;
  Ref<UIButton> ovenOffButton;
  Ref<SceneObject> trayObject;
  Ref<SceneObject> creamBowlObject;
  Ref<SceneObject> creamConeObject;
  Ref<BoxCollider> mixtureCollider;
  Ref<MaskPainting> mixtureLayer;
  Ref<SceneObject> mixtureLayerCompleteButton;
  Ref<SceneObject> fruitPlate;
  Ref<SceneObject> fruitLayerOnCake;
  SoundClipRef ovenWorkingSound;
  SoundClipRef fruitPouringSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void afterRateUs();
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void TurnOnTheOven();
  void TurnOffTheOven();
  ApplianceRow Oven() const;
  void OnCreamComplete();
  void Fields(FieldVisitor& v) override;

 private:
  Vec3 OvenPosition() const { return ovenObject->object()->position(); }
  void PutTrayIntoOven();
  void OvenGone();
  void PipeCream();
  void PourFruit();

  bool isTrayPlacedToOven = false;
  bool isCreamPasted = false;
};

}  // namespace ss
