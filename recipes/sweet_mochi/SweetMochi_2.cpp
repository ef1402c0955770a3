// Sweet mochi level 2: the dough batter. Every bowl leaves with a sparkle, and the
// hand goes wherever the finger takes it.
#include "recipes/sweet_mochi/SweetMochi_2.h"

namespace ss {

SweetMochi_2::SweetMochi_2()
    : MixingPlateLevel({.middleBowl = &floorObject,
                        .middleLayer = &floorLayerOnBowl,
                        .middleSound = &floorPouringSound}) {}

void SweetMochi_2::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Public("sugerBowl", sugerBowl);
  v.Public("sugerLayerOnBowl", sugerLayerOnBowl);
  v.Public("floorObject", floorObject);
  v.Public("floorLayerOnBowl", floorLayerOnBowl);
  v.Public("waterBowlObject", waterBowlObject);
  v.Public("waterLayerOnBowl", waterLayerOnBowl);
  v.Public("handObject", handObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("finalMixtureImage", finalMixtureImage);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("waterPouringSound", waterPouringSound);
  v.Public("sugerPouringSound", sugerPouringSound);
  v.Public("floorPouringSound", floorPouringSound);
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

void SweetMochi_2::Start() {
  TakeCamera(false);  // the scene's aspect stays as it is
  BowlsComeIn();      // no ad in this level
}

}  // namespace ss
