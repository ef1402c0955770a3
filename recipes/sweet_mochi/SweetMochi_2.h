// SweetMochi_2: sugar, rice flour and water poured on the mixing plate, then rubbed
// together by hand into the smooth dough batter.
#pragma once

#include "recipes/sweet_mochi/mixing_plate_level.h"

namespace ss {

class SweetMochi_2 : public MixingPlateLevel {
  SS_SCRIPT(SweetMochi_2)
 public:
  // The flour bowl; the plate, sugar, water, hand, mixture, sounds and bursts
  // are the mixing level's (mixing_plate_level.h), listed with these in Fields.
  Ref<SceneObject> floorObject;
  Ref<SpriteView> floorLayerOnBowl;
  SoundClipRef floorPouringSound;

  SweetMochi_2();
  void Start() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace ss
