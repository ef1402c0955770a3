// Sweet mochi level 2: the dough batter. Every bowl leaves with a sparkle, and the
// hand goes wherever the finger takes it.
#include "recipes/sweet_mochi/SweetMochi_2.h"

namespace ss {

SweetMochi_2::SweetMochi_2()
    : MixingPlateLevel({.middleBowl = &floorObject,
                        .middleLayer = &floorLayerOnBowl,
                        .middleSound = &floorPouringSound}) {}

void SweetMochi_2::Fields(FieldVisitor& v) {
  Record(v, "floorObject", "floorLayerOnBowl", "floorPouringSound");
}

void SweetMochi_2::Start() {
  TakeCamera(false);  // the scene's aspect stays as it is
  BowlsComeIn();      // no ad in this level
}

}  // namespace ss
