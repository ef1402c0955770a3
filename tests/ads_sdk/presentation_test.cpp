// The built-in test ads as the game draws and drives them: banner visibility
// and placement, the interstitial until the player closes it, the rewarded
// countdown that grants its reward and closes, and the pause flag.
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/interstitial_ad.h"
#include "platform/ads_sdk/rewarded_ad.h"
#include "sdk_test_support.h"

namespace ss::ads_sdk {
namespace {

using testing::EventLog;

// Every event of a rewarded ad, by name.
void LogAll(RewardedAd& ad, EventLog& log) {
  // The load outcomes are subscribed here too, so one log shows the whole life of the ad in order.
  testing::LogLoadOutcomes(ad, log);
  ad.onAdOpening.Subscribe(log.Note("opening"));
  ad.onAdFailedToShow.Subscribe([&log](const std::string& m) { log.Add("failed_to_show:" + m); });
  ad.onUserEarnedReward.Subscribe([&log](const Reward& r) {
    // The cast keeps decimals out of the entry: an amount of 3 with type "spoons" is logged as
    // "reward:spoons:3".
    log.Add("reward:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
  });
  ad.onAdClosed.Subscribe(log.Note("closed"));
}

// A template because interstitials and banners share these events without needing a common base
// here. It does not subscribe to show failures or rewards.
template <class Ad>
void LogShowEvents(Ad& ad, EventLog& log) {
  testing::LogLoadOutcomes(ad, log);
  ad.onAdOpening.Subscribe(log.Note("opening"));
  ad.onAdClosed.Subscribe(log.Note("closed"));
  ad.onAdLeavingApplication.Subscribe(log.Note("leaving"));
}

// Each test starts with a loaded ad, the pause option on and the clock one second in, so log_
// already holds "loaded" before the test body runs.
class RewardedFlow : public ::testing::Test {
 protected:
  RewardedFlow() : sdk_(Settings()), ad_(sdk_, "rewarded-1") {
    // Handlers go on before LoadAd, otherwise the "loaded" entry that the tests expect first could
    // be missed.
    LogAll(ad_, log_);
    sdk_.SetPauseAppWhileFullScreen(true);
    ad_.LoadAd(testing::GameRequest());
    sdk_.AdvanceClock(1.0);
  }
  static SdkSettings Settings() {
    SdkSettings settings = testing::ManualSettings();
    // Differs from the default reward, which RewardedRealTime sees as one coin, so a pass shows
    // that the setting is really used.
    settings.reward = {"spoons", 3};
    return settings;
  }
  // The order of these members matters: ad_ is built from sdk_ and its handlers write to log_, so
  // ad_ comes last and is destroyed first.
  AdsSdk sdk_;
  EventLog log_;
  RewardedAd ad_;
};

TEST_F(RewardedFlow, CountsDownThenGrantsTheRewardThenCloses) {
  ASSERT_TRUE(ad_.IsLoaded());
  ad_.Show();
  // Advancing by zero delivers what is already due without using up any of the countdown, which is
  // why exactly 5 seconds are left below.
  sdk_.AdvanceClock(0);
  PresentationState shown = sdk_.Presentation();
  ASSERT_TRUE(shown.rewarded.has_value());
  EXPECT_EQ(shown.rewarded->unit, "rewarded-1");
  EXPECT_DOUBLE_EQ(shown.rewarded->secondsLeft, 5.0);
  EXPECT_EQ(shown.rewarded->reward, (Reward{"spoons", 3}));
  EXPECT_TRUE(shown.appPaused);
  EXPECT_FALSE(ad_.IsLoaded());  // shown once

  sdk_.AdvanceClock(2.0);
  // 5 - 2 = 3 seconds left. The comparison has a tolerance because the remaining time is a
  // floating-point value.
  EXPECT_NEAR(sdk_.Presentation().rewarded->secondsLeft, 3.0, 1e-6);
  EXPECT_EQ(log_.entries(), (std::vector<std::string>{"loaded", "opening"}));

  // 2 + 3 reaches the 5 seconds exactly, and that single advance must deliver both the reward and
  // the close, in that order.
  sdk_.AdvanceClock(3.0);
  EXPECT_EQ(log_.entries(), (std::vector<std::string>{"loaded", "opening", "reward:spoons:3", "closed"}));
  PresentationState after = sdk_.Presentation();
  EXPECT_FALSE(after.fullScreenShowing());
  EXPECT_FALSE(after.appPaused);
}

TEST_F(RewardedFlow, ClosedBeforeTheEndGrantsNothing) {
  ad_.Show();
  // A tenth of a second short of the 5 second countdown, so the reward is not yet due.
  sdk_.AdvanceClock(4.9);
  sdk_.CloseRewardedAd();
  // Goes far past the original end, to show that closing cancelled the countdown and no late
  // reward or second close follows.
  sdk_.AdvanceClock(10.0);
  EXPECT_EQ(log_.entries(), (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_FALSE(sdk_.Presentation().fullScreenShowing());
}

TEST_F(RewardedFlow, ShowFailsWhenNotLoaded) {
  // The fixture's own ad is already loaded, so this needs another one that never got a LoadAd.
  RewardedAd unloaded(sdk_, "rewarded-2");
  EventLog unloadedLog;
  LogAll(unloaded, unloadedLog);
  unloaded.Show();
  sdk_.AdvanceClock(0);
  EXPECT_EQ(unloadedLog.entries(), (std::vector<std::string>{"failed_to_show:The ad is not ready to be shown"}));
}

TEST_F(RewardedFlow, ShowFailsWhileAnInterstitialIsShowing) {
  InterstitialAd interstitial(sdk_, "inter-1");
  interstitial.LoadAd(testing::GameRequest());
  sdk_.AdvanceClock(1.0);
  interstitial.Show();
  // The interstitial takes the screen as soon as its Show returns, so this second show is refused
  // although the clock has not moved in between.
  ad_.Show();
  sdk_.AdvanceClock(0);
  EXPECT_EQ(log_.entries(),
            (std::vector<std::string>{"loaded", "failed_to_show:Another full-screen ad is already showing"}));
  EXPECT_TRUE(ad_.IsLoaded());  // still there for a later show
  EXPECT_EQ(sdk_.Presentation().interstitial->unit, "inter-1");
}

TEST_F(RewardedFlow, ShowFailureSettingRefusesEveryFullScreenShow) {
  // Set after the fixture has loaded ad_. Loading still works with it on; only shows are refused.
  sdk_.SetShowFailure("Shows are off");
  InterstitialAd interstitial(sdk_, "inter-1");
  interstitial.LoadAd(testing::GameRequest());
  sdk_.AdvanceClock(1.0);
  interstitial.Show();
  ad_.Show();
  sdk_.AdvanceClock(0);
  // Only the rewarded ad writes to this log. That the interstitial was refused too is seen from
  // the empty screen below.
  EXPECT_EQ(log_.entries(), (std::vector<std::string>{"loaded", "failed_to_show:Shows are off"}));
  EXPECT_FALSE(sdk_.Presentation().fullScreenShowing());

  sdk_.SetShowFailure("");
  // The refused show did not use up the ad, so it can be shown here without another LoadAd.
  ad_.Show();
  sdk_.AdvanceClock(0);
  EXPECT_TRUE(sdk_.Presentation().rewarded.has_value());
}

TEST(RewardedRealTime, CountdownOnTheWallClockEndsByItself) {
  SdkSettings settings = testing::FastSettings();
  // 20 ms keeps the real countdown far below the 5 second limit of WaitForCount.
  settings.rewardedSeconds = 0.02;
  AdsSdk sdk(settings);
  EventLog log;
  RewardedAd ad(sdk, "rewarded");
  LogAll(ad, log);
  ad.LoadAd(testing::GameRequest());
  // Show has to wait for the load, because showing an ad that is not ready ends in a failure event
  // instead.
  ASSERT_TRUE(log.WaitForCount(1));
  ad.Show();
  // Four entries are loaded, opening, reward and closed. Nothing here closes the ad, so the last
  // one comes from the countdown alone.
  ASSERT_TRUE(log.WaitForCount(4));
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"loaded", "opening", "reward:coins:1", "closed"}));
}

TEST(Interstitial, ShowsUntilThePlayerClosesIt) {
  AdsSdk sdk(testing::ManualSettings());
  EventLog log;
  InterstitialAd ad(sdk, "inter-1");
  LogShowEvents(ad, log);

  ad.Show();  // not loaded: nothing at all
  sdk.AdvanceClock(0);
  EXPECT_FALSE(sdk.Presentation().fullScreenShowing());
  // Unlike the rewarded ad, which reports a failure when it is not ready, an interstitial stays
  // silent.
  EXPECT_TRUE(log.entries().empty());

  ad.LoadAd(testing::GameRequest());
  sdk.AdvanceClock(1.0);
  ad.Show();
  sdk.AdvanceClock(0);
  PresentationState shown = sdk.Presentation();
  ASSERT_TRUE(shown.interstitial.has_value());
  EXPECT_EQ(shown.interstitial->unit, "inter-1");
  EXPECT_FALSE(shown.appPaused);  // pause option off
  EXPECT_FALSE(ad.IsLoaded());

  // A click raises "leaving" but does not close the ad; that takes the CloseInterstitial call
  // below.
  sdk.ClickInterstitial();
  sdk.AdvanceClock(60.0);  // no time limit on an interstitial
  EXPECT_TRUE(sdk.Presentation().interstitial.has_value());
  sdk.CloseInterstitial();
  sdk.AdvanceClock(0);
  EXPECT_FALSE(sdk.Presentation().fullScreenShowing());
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"loaded", "opening", "leaving", "closed"}));
}

TEST(Interstitial, DestroyedWhileShowingLeavesTheScreen) {
  AdsSdk sdk(testing::ManualSettings());
  auto ad = std::make_unique<InterstitialAd>(sdk, "inter-1");
  ad->LoadAd(testing::GameRequest());
  sdk.AdvanceClock(1.0);
  ad->Show();
  // The clock is not advanced after Show or after the reset: Presentation reflects both at once.
  ASSERT_TRUE(sdk.Presentation().interstitial.has_value());
  ad.reset();
  EXPECT_FALSE(sdk.Presentation().fullScreenShowing());
}

// One row of the table below: what is done to the banner and whether it should then be on screen.
struct BannerCase {
  const char* name;
  bool hideBeforeLoad;
  FillRule fill;
  bool visible;
};

TEST(Banner, IsDisplayedOnceLoadedUnlessHiddenOrUnfilled) {
  const BannerCase cases[] = {
      {"loaded", false, FillRule::AlwaysFill(), true},
      {"hidden_before_load", true, FillRule::AlwaysFill(), false},
      {"no_fill", false, FillRule::NeverFill(), false},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.name);
    SdkSettings settings = testing::ManualSettings();
    settings.fill = c.fill;
    AdsSdk sdk(settings);
    BannerView banner(sdk, "banner-1", AdSize::SmartBanner(), AdPosition::Top);
    // The hide comes before there is anything to display, so it must be remembered until the
    // answer arrives.
    if (c.hideBeforeLoad) banner.Hide();
    banner.LoadAd(testing::GameRequest());
    EXPECT_TRUE(sdk.Presentation().banners.empty());  // nothing before the answer
    sdk.AdvanceClock(1.0);
    auto banners = sdk.Presentation().banners;
    // Stops the test on a wrong count, which keeps banners[0] below from reading an empty list.
    ASSERT_EQ(banners.size(), c.visible ? 1u : 0u);
    if (c.visible) {
      EXPECT_EQ(banners[0].unit, "banner-1");
      EXPECT_EQ(banners[0].position, AdPosition::Top);
      EXPECT_EQ(banners[0].size, AdSize::SmartBanner());
    }
  }
}

TEST(Banner, HideShowDestroyAndClick) {
  AdsSdk sdk(testing::ManualSettings());
  EventLog log;
  BannerView banner(sdk, "banner-1", AdSize::Banner(), AdPosition::Bottom);
  LogShowEvents(banner, log);
  banner.LoadAd(testing::GameRequest());
  sdk.AdvanceClock(1.0);
  banner.Hide();
  EXPECT_TRUE(sdk.Presentation().banners.empty());
  // Hiding kept the loaded ad, so Show brings it back with no new load.
  banner.Show();
  ASSERT_EQ(sdk.Presentation().banners.size(), 1u);
  // One click gives opening, leaving and closed in turn; a banner needs no separate close call.
  sdk.ClickBanner();
  sdk.AdvanceClock(0);
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"loaded", "opening", "leaving", "closed"}));
  banner.Destroy();
  // The banner is gone as soon as Destroy returns, with no clock step.
  EXPECT_TRUE(sdk.Presentation().banners.empty());
}

}  // namespace
}  // namespace ss::ads_sdk
