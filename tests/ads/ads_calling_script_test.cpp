// The ad test panel's real scene: its buttons, the two counters, and the
// rewarded ad's success and fail paths through the ad manager.
#include "ads/ads_calling_script.h"
#include "tests/ads/ads_test_support.h"

namespace ss {
namespace {

using ads_testing::AdsGame;
using ads_testing::CountAd;
using ads_testing::CountLogged;

// Drives the panel by tapping its buttons, then compares three views of the result: the script's
// counters, the texts on screen and the recorded ad events. SetUp opens the scene and finds the
// script; most tests then tap StartButton and wait for the rewarded ad's loaded message before
// showing it. WatchToTheEnd needs a rewarded ad on screen and keeps its own count of closes, so it
// can be called more than once in a test.
class TestPanel : public ::testing::Test {
 protected:
  // The settings go into the game as it is built, so a derived fixture passes its own here, before
  // SetUp opens the scene.
  explicit TestPanel(AdsSettings s = {}) : g(std::nullopt, std::move(s)) {}
  void SetUp() override {
    g.Open("AdsTestPanel");
    panel = g.d.Script<AdsCallingScript>();
    ASSERT_NE(panel, nullptr);
  }
  void Tap(const std::string& button) { g.d.TapAt("Panel/" + button); }
  void StartAndWaitForTheRewardedAd() {
    Tap("StartButton");
    ASSERT_TRUE(g.StepUntilLogged("RewardedAdLoaded event received"));
  }
  std::string Texts() const {
    return g.d.Find("Panel/SuccessCount")->GetComponent<UIText>()->text + "/" +
           g.d.Find("Panel/FailCount")->GetComponent<UIText>()->text;
  }
  // Steps until the rewarded ad shown now has closed (its countdown is 5 s).
  void WatchToTheEnd() {
    ASSERT_TRUE(g.sdk().Presentation().rewarded.has_value());
    // The log keeps earlier closes, so the wait is for one more than last time: after a first
    // close the count must pass 1. It gives up after 420 steps.
    ASSERT_TRUE(g.d.StepUntil([&] { return CountLogged("RewardedAdClosed event received") > closedBefore_; },
                              60 * 7));
    closedBefore_ = CountLogged("RewardedAdClosed event received");
  }
  AdsGame g;
  AdsCallingScript* panel = nullptr;

 private:
  int closedBefore_ = 0;
};

TEST_F(TestPanel, RewardedAdBeforeTheStartFailsOnce) {
  Tap("RewardedButton");
  g.d.StepSeconds(1);
  EXPECT_EQ(panel->fails, 1);
  EXPECT_EQ(panel->success, 0);
  EXPECT_EQ(Texts(), "0/1");
  // There was no ad object yet, so nothing says it is "not ready".
  EXPECT_FALSE(g.d.Logged("Rewarded ad is not ready yet"));
}

TEST_F(TestPanel, RewardedAdStillLoadingFailsOnceAndSaysSo) {
  Tap("StartButton");
  // Waits only until the load is asked for, not answered, so the tap lands while the ad is still
  // loading.
  ASSERT_TRUE(g.d.StepUntil([&] { return CountAd(g.d, "rewarded", "load") == 1; }));
  Tap("RewardedButton");
  g.d.StepSeconds(1);
  EXPECT_EQ(panel->fails, 1);
  EXPECT_EQ(CountLogged("Rewarded ad is not ready yet"), 1);
  EXPECT_EQ(CountAd(g.d, "rewarded", "show"), 0);
}

TEST_F(TestPanel, RewardThenCloseCountsOneSuccessAndLoadsANewAd) {
  StartAndWaitForTheRewardedAd();
  Tap("RewardedButton");
  WatchToTheEnd();
  g.d.StepSeconds(1);
  EXPECT_EQ(panel->success, 1);
  EXPECT_EQ(panel->fails, 0);
  EXPECT_EQ(Texts(), "1/0");
  EXPECT_EQ(CountAd(g.d, "rewarded", "earned_reward"), 1);
  // One load from the start and one for the replacement after the close.
  EXPECT_EQ(CountAd(g.d, "rewarded", "load"), 2);
  EXPECT_EQ(CountAd(g.d, "rewarded", "create"), 2);
}

TEST_F(TestPanel, ClosingTheRewardedAdEarlyCallsNeitherAction) {
  StartAndWaitForTheRewardedAd();
  Tap("RewardedButton");
  g.d.StepSeconds(2);
  g.d.TapAt("Ads/AdOverlay/Rewarded/Close");
  ASSERT_TRUE(g.StepUntilLogged("RewardedAdClosed event received"));
  // Six more seconds outlast the 5 s countdown, so a reward that came late, after the close, would
  // show up below.
  g.d.StepSeconds(6);
  EXPECT_EQ(Texts(), "0/0");
  EXPECT_EQ(CountAd(g.d, "rewarded", "earned_reward"), 0);
  EXPECT_EQ(CountAd(g.d, "rewarded", "load"), 2);
}

// Makes the SDK refuse to show ads while loading still works, so the failure comes from the show
// itself and not from a missing or unfinished ad.
class TestPanelShowRefused : public TestPanel {
 protected:
  static AdsSettings Refusing() {
    AdsSettings s;
    s.sdk.showFailure = "Shows are switched off";
    return s;
  }
  TestPanelShowRefused() : TestPanel(Refusing()) {}
};

TEST_F(TestPanelShowRefused, AFailedShowCountsOneFailureAndLoadsANewAd) {
  StartAndWaitForTheRewardedAd();
  Tap("RewardedButton");
  ASSERT_TRUE(g.StepUntilLogged("RewardedAdFailedToShow event received with message: Shows are switched off"));
  g.d.StepSeconds(1);
  EXPECT_EQ(panel->fails, 1);
  EXPECT_EQ(panel->success, 0);
  EXPECT_EQ(Texts(), "0/1");
  EXPECT_EQ(CountAd(g.d, "rewarded", "load"), 2);
}

TEST_F(TestPanel, StartingAgainOnlyResetsTheTexts) {
  StartAndWaitForTheRewardedAd();
  Tap("RewardedButton");
  WatchToTheEnd();
  Tap("RewardedButton");  // the new ad is still loading: one failure
  ASSERT_EQ(Texts(), "1/1");
  Tap("StartButton");
  // Only the texts go back to zero; the counters keep 1 and 1, so the next success is counted from
  // 1.
  EXPECT_EQ(Texts(), "0/0");
  EXPECT_EQ(panel->success, 1);
  EXPECT_EQ(panel->fails, 1);
  // Waits for the second loaded message, since the first one belongs to the ad already watched.
  ASSERT_TRUE(g.StepUntilLogged("RewardedAdLoaded event received", 2));
  Tap("RewardedButton");
  WatchToTheEnd();
  EXPECT_EQ(Texts(), "2/0");  // the counter's total; the fail text still reads "0"
  // The second tap on StartButton neither started the SDK again nor loaded another banner.
  EXPECT_EQ(CountAd(g.d, "sdk", "start"), 1);
  EXPECT_EQ(CountAd(g.d, "banner", "load"), 1);
}

TEST_F(TestPanel, BannerButtonsHideAndShowTheBanner) {
  Tap("StartButton");
  ASSERT_TRUE(g.StepUntilLogged("HandleAdLoaded event received"));
  g.d.Step();
  // The same strip object is checked throughout: hiding and showing switch it off and on without a
  // new load.
  SceneObject* strip = g.d.Find("Ads/AdOverlay/Banner");
  EXPECT_TRUE(strip->activeSelf());  // shown by the SDK once loaded, without a show call
  EXPECT_EQ(CountAd(g.d, "banner", "show"), 0);
  Tap("HideBannerButton");
  g.d.Step();
  EXPECT_FALSE(strip->activeSelf());
  Tap("ShowBannerButton");
  g.d.Step();
  EXPECT_TRUE(strip->activeSelf());
  EXPECT_GT(strip->position().y, 2.6f);  // at the top of the screen
}

}  // namespace
}  // namespace ss
