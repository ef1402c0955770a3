// SweetMochi_4: corn starch dusted on the wooden slab with the spoon from the starch
// bowl, the cooked dough tipped out of its plate onto the slab, then kneaded with the
// hand six times over: every full bar makes a small ball that flies into its cup, and
// the dough left on the slab shrinks by a sixth.
#pragma once

#include <vector>

#include "platform/routine/routine.h"
#include "shell/levels/level_controller.h"

namespace ss {

class SweetMochi_4 : public LevelController {
  SS_SCRIPT(SweetMochi_4)
 public:
  Ref<BoxCollider> woodenSlabObject;
  Ref<SceneObject> cronStarchObject;
  Ref<SpriteView> cronStarchLayerOnSlab;
  Ref<SceneObject> doughPlate;
  Ref<SceneObject> handObject;
  Ref<SpriteView> mixtureLayer;
  std::vector<Ref<SceneObject>> arrayOfBallPositions;
  Ref<SceneObject> smallDoughBall;
  SoundClipRef mixingSound;
  SoundClipRef doughPouredSound;
  SoundClipRef floorPouringSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

  static constexpr int kBalls = 6;

 private:
  void PourStarch();
  void TipDough();
  Routine doughEffectOff(Ref<SceneObject> plate);
  void Knead();
  void MakeBall();
  void BallPlaced();

  bool isCronStarchPoured = false;
  float currentFillAmountValue = 0;
  int currentDoughNumber = 0;
};

}  // namespace ss
