// SweetMochi_1: sugar, black sesame seeds and water poured on the mixing plate,
// then rubbed together by hand into the sweet sesame filling.
#pragma once

#include "recipes/sweet_mochi/mixing_plate_level.h"

namespace ss {

class SweetMochi_1 : public MixingPlateLevel {
  SS_SCRIPT(SweetMochi_1)
 public:
  // The black seeds bowl; the plate, sugar, water, hand, mixture, sounds and bursts
  // are the mixing level's (mixing_plate_level.h), listed with these in Fields.
  Ref<SceneObject> blackSeedsObject;
  Ref<SpriteView> blackSeedLayerOnBowl;
  SoundClipRef blackSeedsPouringSound;

  SweetMochi_1();
  void Start() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace ss
