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
  v.Public("plateCollider", plateCollider);
  v.Public("sugerBowl", sugerBowl);
  v.Public("sugerLayerOnBowl", sugerLayerOnBowl);
  v.Public("blackSeedsObject", blackSeedsObject);
  v.Public("blackSeedLayerOnBowl", blackSeedLayerOnBowl);
  v.Public("waterBowlObject", waterBowlObject);
  v.Public("waterLayerOnBowl", waterLayerOnBowl);
  v.Public("handObject", handObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("finalMixtureImage", finalMixtureImage);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("waterPouringSound", waterPouringSound);
  v.Public("sugerPouringSound", sugerPouringSound);
  v.Public("blackSeedsPouringSound", blackSeedsPouringSound);
  v.Public("mixingSound", mixingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  v.Public("loadingBarBg", loadingBarBg);
  v.Public("loadingBarFillAmount", loadingBarFillAmount);
  v.Private("isAllItemPoured", isAllItemPoured);
  v.Public("nextButton", nextButton);
  v.Public("indicator", indicator);
  PrivateRecord(v);
}

void SweetMochi_1::Start() {
  TakeCamera(false);  // the scene's aspect stays as it is
  AdService::ShowInterstitial();
  BowlsComeIn();
}

}  // namespace ss
