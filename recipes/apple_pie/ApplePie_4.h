// ApplePie_4: filling the pie. Each apple piece goes onto a free place in the pie
// dish; then the spoon pours the sweet mixture over the apples, and the crumble
// goes on top.
#pragma once

#include <vector>

#include "shell/levels/level_controller.h"

namespace ss {

class ApplePie_4 : public LevelController {
  SS_SCRIPT(ApplePie_4)
 public:
  Ref<SceneObject> applesPlate;
  Ref<SceneObject> applesPlacingBowl;
  std::vector<Ref<SceneObject>> arrayOfApplePiecesToPlace;
  std::vector<Ref<SceneObject>> arrayOfApplePieces;
  Ref<SceneObject> mixtureBowl;
  Ref<SceneObject> mixtureSpoonObject;
  Ref<SpriteView> mixtureLayerOnApples;
  Ref<SceneObject> bowlWithCrush;
  Ref<SceneObject> crushLayer;
  SoundClipRef sugerPouringSound;
  SoundClipRef thickLiquidPouringSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void Start() override;
  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;
  void Fields(FieldVisitor& v) override;

 private:
  bool OnBowl(SceneObject* item) const;
  void PlacePiece(size_t place);
  void PourMixture();
  void MixtureBowlGone();
  void CrumbleOnApples();

  bool isHoneyPasted = false;
  bool isCrushPlaced = false;
};

}  // namespace ss
