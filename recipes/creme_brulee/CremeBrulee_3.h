// CremeBrulee_3: brown sugar is spooned over the custard, the dish is baked in the
// oven and chilled in the freezer (each with its on and off button), and a plate
// rises to serve it; the recipe is then marked complete.
#pragma once

#include "shell/levels/level_controller.h"

namespace ss {

class CremeBrulee_3 : public LevelController {
  SS_SCRIPT(CremeBrulee_3)
 public:
  Ref<SceneObject> brownSugerBowl;
  Ref<SceneObject> brownSugerSpoonObject;
  Ref<SpriteView> sugerLayer;
  Ref<BoxCollider> cookingBowl;
  Ref<BoxCollider> ovenObject;
  Ref<SceneObject> ovenOpenDoor;
  Ref<SceneObject> ovenCloseDoor;
  Ref<FillImage> ovenLoadingBarFill;
  Ref<UIButton> ovenOnButton;
  Ref<UIButton> ovenOffButton;
  Ref<BoxCollider> freezerObject;
  Ref<SceneObject> freezerOpenDoor;
  Ref<SceneObject> freezerCloseDoor;
  Ref<FillImage> freezerLoadingBarFill;
  Ref<UIButton> freezerOnButton;
  Ref<UIButton> freezerOffButton;
  Ref<SceneObject> plateObject;
  SoundClipRef sugerPouringSound;
  SoundClipRef ovenWorkingSound;
  SoundClipRef freezerWorkingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void TurnOnTheOven();
  void TurnOffTheOven();
  void TurnOnTheFreezer();
  void TurnOffTheFreezer();
  void Fields(FieldVisitor& v) override;

 private:
  SceneObject* Bowl() const { return cookingBowl ? cookingBowl->object() : nullptr; }
  void SpoonSugar();
  static ApplianceRow DishInto(ApplianceRow a);
  ApplianceRow Oven() const;
  ApplianceRow Freezer() const;

  bool isSugerPoured = false;
  bool isTrayPlacedToOven = false;
  bool isTrayPlacedToFreezer = false;
};

}  // namespace ss
