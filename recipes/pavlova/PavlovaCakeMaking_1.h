// PavlovaCakeMaking_1: the baking tray is lined with a tissue pulled from its box,
// the metal pot is set on it, a circle is traced round the pot by dragging the hand
// over a ring of dots, and the bowl of flour sweeps across the tray pouring flour.
// Held items are lifted by raising their sorting orders instead of changing layers.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class PavlovaCakeMaking_1 : public LevelController {
  SS_SCRIPT(PavlovaCakeMaking_1)
 public:
  Ref<BoxCollider> trayObject;
  Ref<SceneObject> tissueBox;
  Ref<SceneObject> tissuePaper;
  Ref<SceneObject> metalPot;
  std::vector<Ref<SpriteView>> arrayOfDots;
  Ref<SpriteView> originalCircleLine;
  Ref<SceneObject> handObject;
  Ref<SceneObject> woodenBowl;
  SoundClipRef floorPouringSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

  // How far a held item is lifted above the others.
  static constexpr int kLift = 100;

 private:
  bool TrayHolds(SceneObject* item) const;
  Vec3 TrayPosition() const { return trayObject->object()->position(); }
  void PullTissue();
  void LineTray();
  void PlacePot();
  void TraceDots();
  void CircleTraced();
  void PourFlour();

  bool isMetalPotPlaceInTray = false;
  std::vector<Ref<SpriteView>> arrayOfDotsTemp;
};

}  // namespace ss
