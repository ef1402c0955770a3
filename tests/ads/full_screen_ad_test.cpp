// A full-screen test ad takes the pointer from the scene under it, as a real one
// would: a press on a level item while the interstitial shows picks nothing, and
// the same press works once the ad is closed.
#include "ads_test_support.h"

#include "recipes/pavlova/PavlovaCakeMaking_1.h"

namespace ss::ads_testing {
namespace {

TEST(FullScreenAd, KeepsThePointerFromTheLevelUntilClosed) {
  AdsGame g;
  g.d.e().prefs.SetInt("FirstTimeGamePlay", 1);  // not a first run: the menu starts the ads at once
  g.Open("1.MainMenu");
  g.d.StepSeconds(2);  // the ads start and an interstitial is loaded
  ASSERT_TRUE(g.d.LoadScene("4.PavlovaCakeMaking_1"));
  ASSERT_TRUE(g.d.StepUntil([&] {
    SceneObject* ad = g.d.Find("Ads/AdOverlay/Interstitial");
    return ad && ad->activeInHierarchy();
  }, 300));
  g.d.StepSeconds(1.2f);  // the level's own start is over
  auto* level = g.d.Script<PavlovaCakeMaking_1>();
  ASSERT_NE(level, nullptr);
  Vec3 box = g.d.PositionOf("TissueBox");
  g.d.Press(box);
  EXPECT_EQ(level->held(), nullptr);
  g.d.Release();
  g.d.TapAt("Ads/AdOverlay/Interstitial/Close");
  g.d.Step(2);
  ASSERT_FALSE(g.d.Find("Ads/AdOverlay/Interstitial")->activeInHierarchy());
  g.d.Press(box);
  EXPECT_NE(level->held(), nullptr);
}

}  // namespace
}  // namespace ss::ads_testing
