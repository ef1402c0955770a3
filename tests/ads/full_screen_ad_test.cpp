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

namespace ss::ads_testing {
namespace {

// The SDK's option to pause the game while a full-screen ad shows: the level
// under the interstitial stands still until it is closed, and the ad draws
// above the level's screen fader, which is held where it was.
TEST(FullScreenAd, TheGameStandsStillUnderTheInterstitial) {
  AdsGame g;
  g.d.e().prefs.SetInt("FirstTimeGamePlay", 1);
  g.Open("1.MainMenu");
  g.d.StepSeconds(2);
  ASSERT_TRUE(g.d.LoadScene("4.PavlovaCakeMaking_1"));
  ASSERT_TRUE(g.d.StepUntil([&] { return g.d.e().paused(); }, 300));
  ASSERT_TRUE(g.sdk().Presentation().interstitial.has_value());
  const double t = g.d.e().clock.time;
  g.d.StepSeconds(5);
  EXPECT_EQ(g.d.e().clock.time, t);
  DrawList list;
  g.d.e().BuildDrawList(list);
  ASSERT_FALSE(list.commands.empty());
  EXPECT_EQ(list.commands.back().image, "menu/close_button.svg");  // the ad's cross is on top

  g.d.TapAt("Ads/AdOverlay/Interstitial/Close");
  g.d.Step(2);
  EXPECT_FALSE(g.d.e().paused());
  EXPECT_GT(g.d.e().clock.time, t);
  std::vector<std::string> pauses;
  for (auto& r : g.d.trace())
    if (r["event"] == "paused" || r["event"] == "resumed") pauses.push_back(r["event"].get<std::string>() + " " + r["reason"].get<std::string>());
  EXPECT_EQ(pauses, (std::vector<std::string>{"paused full_screen_ad", "resumed full_screen_ad"}));
}

}  // namespace
}  // namespace ss::ads_testing
