// Baklava_3: the baklava built up in the tray in cycles (pastry sheet, oil from the
// spoon, brushed, pistachios), a last sheet on top, then cut along the markers with
// the knife, horizontally and, after a quarter turn, vertically.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class Baklava_3 : public LevelController {
  SS_SCRIPT(Baklava_3)
 public:
  Ref<BoxCollider> trayObject;
  int part1RepeatTimes = 0;
  bool isPart1Done = false;
  Ref<SceneObject> tissueBoxPlate;
  Ref<SceneObject> tissuePaper;
  Ref<SceneObject> oilBowl;
  Ref<SceneObject> oilSpoon;
  Ref<SceneObject> oilBrush;
  Ref<SceneObject> oilLayerOnTrayForSpoon;
  Ref<SceneObject> oilLayerOnTrayForBrushing;
  Ref<SceneObject> pistaBowl;
  Ref<SceneObject> pistaLayerOnTray;
  bool isPart2Done = false;
  Ref<SceneObject> handObject;
  Ref<SceneObject> lineObject;
  std::vector<Ref<BoxCollider>> arrayOfHorizontalPoints;
  std::vector<Ref<BoxCollider>> arrayOfVerticalPoints;
  SoundClipRef oilPouringSound;
  SoundClipRef cardimonPouringSound;
  SoundClipRef mixingSound;
  SoundClipRef VegeCutSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Grab(SceneObject* item, bool click = true);
  bool TakeKnife();
  SpriteView* LayerInTray(SceneObject* source, Vec3 where);
  // Layering steps; each returns true when it ends the frame.
  bool LayeringStep();
  void LaySheet();
  PourRow IntoTheTray(Vec3 spot, Vec3 lip, const SoundClipRef& loop) const;
  void PourOil();
  void OilSpoonBack(Ref<SceneObject> spoon);
  void BrushStep();
  void PourPistachios();
  TweenHandle PistaBowlBack(Ref<SceneObject> bowl);
  void CycleDone(Ref<SceneObject> bowl);
  KnifeCutRow Knife();
  void CuttingStep();
  std::vector<Ref<BoxCollider>>* CurrentMarkers();

  int currentSortingOrder = 1;
  bool isTissuePlaced = false;
  Ref<SpriteView> currentOilLayerToSpoil;
  Ref<SpriteView> currentOilLayerToBrush;
  bool isOilTouchToPaper = false;
  bool isOilBrushToPaper = false;
  Ref<SpriteView> currentPistaLayer;
  bool isPistaDone = false;
  Ref<SceneObject> currentLine;
};

}  // namespace ss
