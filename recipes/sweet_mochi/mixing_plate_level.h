// MixingPlateLevel: the shape the recipe's two mixing levels share. Three bowls
// slide in (sugar, a middle one, water); each is dragged onto the mixing plate,
// where it hops, pours and leaves; then the hand comes in and is rubbed over the
// plate until the bar is full, the heaps fading out and the mixture fading in.
// A level names its middle bowl and says how its sugar, bursts and hand differ.
#pragma once

#include <optional>

#include "shell/levels/level_controller.h"

namespace ss {

class MixingPlateLevel : public LevelController {
 public:
  Ref<BoxCollider> plateCollider;
  Ref<SceneObject> sugerBowl;
  Ref<SpriteView> sugerLayerOnBowl;
  Ref<SceneObject> waterBowlObject;
  Ref<SpriteView> waterLayerOnBowl;
  Ref<SceneObject> handObject;
  Ref<SpriteView> mixtureLayer;
  Sprite finalMixtureImage;
  SoundClipRef waterPouringSound;
  SoundClipRef sugerPouringSound;
  SoundClipRef mixingSound;
  Ref<ParticleEffect> fireworkPS;
  Ref<ParticleEffect> magicPoofPS;
  Ref<ParticleEffect> smokePoofPS;

  void OnTouchBegin() override;
  void OnTouchMoved() override;
  void OnTouchEnded() override;

 protected:
  struct Setup {
    Ref<SceneObject>* middleBowl = nullptr;  // the level's own bowl between the sugar and the water
    Ref<SpriteView>* middleLayer = nullptr;  // its heap on the plate
    SoundClipRef* middleSound = nullptr;     // its pouring loop
    float sugarScale = 1;                    // the sugar heap's scale once poured
    bool ownBursts = false;  // sugar smoke, middle sparkle, water fireworks (else a sparkle each)
    std::optional<ClampBox> handBox = std::nullopt;  // where the hand may go (else anywhere)
    bool handAnimator = false;  // the hand's animator runs only while it touches the plate
  };
  explicit MixingPlateLevel(const Setup& s) : setup(s) {}

  // Start: presses wait while the bowls slide in, the middle one first.
  void BowlsComeIn();
  // The level's record in its order, with the middle bowl's three fields under the
  // level's own names.
  void Record(FieldVisitor& v, const char* bowl, const char* layer, const char* sound);

  float currentFillAmountValue = 0;
  bool isAllItemPoured = false;

 private:
  void PourBowl(Ref<SceneObject>& field);
  void CheckAllItemPoured();
  ContinuousRow Mixing();

  Setup setup;
};

}  // namespace ss
