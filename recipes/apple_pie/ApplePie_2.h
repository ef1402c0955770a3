// ApplePie_2: cutting the peeled apple. The apple goes onto the wooden tray, a hand
// with a knife comes in, and the knife is drawn from each start marker to its end
// marker; each cut slides one part of the apple aside.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class ApplePie_2 : public LevelController {
  SS_SCRIPT(ApplePie_2)
 public:
  Ref<BoxCollider> woodenTrayObject;
  Ref<BoxCollider> appleObject;
  bool isAppleCutted = false;
  Ref<SceneObject> handObject;
  Ref<SceneObject> lineObject;
  std::vector<Ref<BoxCollider>> arrayOfHorizontalPoints;
  std::vector<Ref<SceneObject>> arrayOfAppleParts;
  SoundClipRef appleCutSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  bool KnifeReady() const { return !isAppleCutted && !arrayOfHorizontalPoints.empty(); }
  KnifeCutRow Knife();
  void AppleOntoTray();

  bool isApplePlaced = false;
  Ref<SceneObject> currentLine;
};

}  // namespace ss
