// Sweet mochi level 1: the sesame filling. The sugar grows to a small heap, each
// bowl leaves with its own burst, and the hand wiggles while it rubs, inside its box.
#include "recipes/sweet_mochi/SweetMochi_1.h"

#include "shell/services/ad_service.h"

namespace ss {

SweetMochi_1::SweetMochi_1()
    : MixingPlateLevel({.middleBowl = &blackSeedsObject,
                        .middleLayer = &blackSeedLayerOnBowl,
                        .middleSound = &blackSeedsPouringSound,
                        .sugarScale = 0.55f,
                        .ownBursts = true,
                        .handBox = ClampBox{-3.01f, 3.23f, -3.69f, -1.65f, false, std::nullopt},
                        .handAnimator = true}) {}

void SweetMochi_1::Fields(FieldVisitor& v) {
  Record(v, "blackSeedsObject", "blackSeedLayerOnBowl", "blackSeedsPouringSound");
}

void SweetMochi_1::Start() {
  TakeCamera(false);  // the scene's aspect stays as it is
  AdService::ShowInterstitial();
  BowlsComeIn();
}

}  // namespace ss
