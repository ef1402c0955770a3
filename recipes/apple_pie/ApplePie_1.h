// ApplePie_1: peeling apples. An apple from the pile goes into the peeling machine,
// a press on the machine peels it, and the peeled apple goes onto the next free
// place of the cutting slab, until the slab is full.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class ApplePie_1 : public LevelController {
  SS_SCRIPT(ApplePie_1)
 public:
  std::vector<Ref<SceneObject>> arrayOfAppleToDrag;
  Ref<BoxCollider> peelerObject;
  Ref<SceneObject> appleObject;
  Ref<BoxCollider> cuttingSlab;
  std::vector<Ref<SceneObject>> arrayOfSlabPoints;
  SoundClipRef peelerMachineSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Peel();
  void AppleIntoMachine();
  void AppleOntoSlab();

  bool isObjectPlaced = false;
  bool isApplePeeled = false;
  Ref<SceneObject> currentAppleProcessing;
};

}  // namespace ss
