// Lifetimes: destroying the SDK or an ad while answers are in flight drops
// them; a handler may destroy its own ad and create the next one (the ad
// manager's rotation does exactly that), and may even destroy the SDK;
// unsubscribed handlers are not called; Destroy and Unsubscribe on another
// thread wait for a handler that is running.
#include <atomic>
#include <future>
#include <memory>

#include "platform/ads_sdk/ad_record.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/interstitial_ad.h"
#include "platform/ads_sdk/rewarded_ad.h"
#include "sdk_test_support.h"

namespace ss::ads_sdk {
namespace {

using testing::EventLog;
using namespace std::chrono_literals;

TEST(Lifetime, DestroyingTheSdkDropsLoadsInFlightWithoutWaitingForThem) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  SdkSettings settings;
  settings.minAnswerDelay = settings.maxAnswerDelay = 10s;
  auto begin = std::chrono::steady_clock::now();
  {
    auto sdk = std::make_unique<AdsSdk>(settings);
    sdk->Initialize([calls] { ++*calls; });
    InterstitialAd ad(*sdk, "unit");
    ad.onAdLoaded.Subscribe([calls] { ++*calls; });
    ad.LoadAd(testing::GameRequest());
    sdk.reset();  // the ad outlives the SDK: its calls are harmless from now on
    EXPECT_FALSE(ad.IsLoaded());
    ad.LoadAd(testing::GameRequest());
    ad.Show();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
  EXPECT_EQ(*calls, 0);
}

TEST(Lifetime, DestroyedAdGetsNoAnswerWhileOthersDo) {
  AdsSdk sdk(testing::ManualSettings());
  EventLog log;
  auto doomed = std::make_unique<InterstitialAd>(sdk, "doomed");
  RewardedAd survivor(sdk, "survivor");
  doomed->onAdLoaded.Subscribe(log.Note("doomed"));
  survivor.onAdLoaded.Subscribe(log.Note("survivor"));
  doomed->LoadAd(testing::GameRequest());
  survivor.LoadAd(testing::GameRequest());
  doomed->Destroy();
  sdk.AdvanceClock(1.0);  // past every answer's due time
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"survivor"}));
}

TEST(Lifetime, AdDestroyedByItsRewardHandlerRaisesNoClose) {
  AdsSdk sdk(testing::ManualSettings());
  EventLog log;
  auto ad = std::make_unique<RewardedAd>(sdk, "rewarded");
  ad->onUserEarnedReward.Subscribe([&](const Reward&) {
    log.Add("reward");
    ad.reset();
  });
  ad->onAdClosed.Subscribe(log.Note("closed"));
  ad->LoadAd(testing::GameRequest());
  sdk.AdvanceClock(1.0);
  ad->Show();
  sdk.AdvanceClock(10.0);
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"reward"}));
  EXPECT_EQ(ad, nullptr);
}

// The ad manager's interstitial rotation: on failure, unsubscribe, destroy the
// ad from inside its own handler and load the next unit.
struct Rotation {
  Rotation(AdsSdk& sdk_, std::vector<std::string> units_) : sdk(sdk_), units(std::move(units_)) {}
  AdsSdk& sdk;
  std::vector<std::string> units;
  int counter = 0;
  std::unique_ptr<InterstitialAd> ad;
  SubscriptionId failedId = 0;

  void Load(int index) {
    ad = std::make_unique<InterstitialAd>(sdk, units[static_cast<size_t>(index)]);
    failedId = ad->onAdFailedToLoad.Subscribe([this](const std::string&) { Next(); });
    ad->LoadAd(testing::GameRequest());
  }
  void Next() {
    ad->onAdFailedToLoad.Unsubscribe(failedId);
    counter = (counter + 1) % static_cast<int>(units.size());
    Load(counter);
  }
};

TEST(Lifetime, HandlerMayReplaceItsOwnAdAgainAndAgain) {
  SdkSettings settings = testing::FastSettings();
  settings.fill = FillRule::NeverFill();
  auto sdk = std::make_unique<AdsSdk>(settings);
  EventLog loads;
  sdk->SetListener([&](const AdRecord& record) {
    if (record.kind == RecordKind::Call && record.name == "load") loads.Add(record.unit);
  });
  Rotation rotation(*sdk, {"A", "B", "C"});
  rotation.Load(0);
  bool sawSeven = loads.WaitForCount(7);
  sdk.reset();  // ends the rotation, which would otherwise go on for ever
  ASSERT_TRUE(sawSeven);
  auto units = loads.entries();
  units.resize(7);
  EXPECT_EQ(units, (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "A"}));
}

TEST(Lifetime, HandlerMayDestroyTheSdk) {
  auto sdk = std::make_unique<AdsSdk>(testing::FastSettings());
  std::promise<void> destroyed;
  sdk->Initialize([&] {
    sdk.reset();
    destroyed.set_value();
  });
  auto done = destroyed.get_future();
  ASSERT_EQ(done.wait_for(testing::kTimeout), std::future_status::ready);
  EXPECT_EQ(sdk, nullptr);
}

TEST(Lifetime, UnsubscribedHandlerIsNotCalledOthersAre) {
  AdsSdk sdk(testing::ManualSettings());
  EventLog log;
  InterstitialAd ad(sdk, "unit");
  SubscriptionId dropped = ad.onAdLoaded.Subscribe(log.Note("dropped"));
  ad.onAdLoaded.Subscribe(log.Note("kept"));
  EXPECT_TRUE(ad.onAdLoaded.Unsubscribe(dropped));
  EXPECT_FALSE(ad.onAdLoaded.Unsubscribe(dropped));
  ad.LoadAd(testing::GameRequest());
  sdk.AdvanceClock(1.0);
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"kept"}));
}

TEST(Lifetime, HandlerUnsubscribingALaterHandlerStopsItInTheSameDelivery) {
  AdsSdk sdk(testing::ManualSettings());
  EventLog log;
  InterstitialAd ad(sdk, "unit");
  SubscriptionId second = 0;
  ad.onAdLoaded.Subscribe([&] {
    log.Add("first");
    ad.onAdLoaded.Unsubscribe(second);
  });
  second = ad.onAdLoaded.Subscribe(log.Note("second"));
  ad.LoadAd(testing::GameRequest());
  sdk.AdvanceClock(1.0);
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"first"}));
}

// Destroy and Unsubscribe from the main thread while a handler of the same ad
// is running on the event thread: both return only after the handler ends.
TEST(Lifetime, DestroyAndUnsubscribeWaitForARunningHandler) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroy" : "unsubscribe");
    AdsSdk sdk(testing::FastSettings());
    auto ad = std::make_unique<InterstitialAd>(sdk, "unit");
    std::promise<void> entered, release;
    std::atomic<bool> handlerDone{false};
    SubscriptionId id = ad->onAdLoaded.Subscribe([&] {
      entered.set_value();
      release.get_future().wait();
      handlerDone = true;
    });
    ad->LoadAd(testing::GameRequest());
    ASSERT_EQ(entered.get_future().wait_for(testing::kTimeout), std::future_status::ready);

    auto call = std::async(std::launch::async, [&] {
      if (destroy)
        ad->Destroy();
      else
        ad->onAdLoaded.Unsubscribe(id);
      return handlerDone.load();
    });
    // While the handler is held, the call cannot have returned.
    EXPECT_EQ(call.wait_for(50ms), std::future_status::timeout);
    release.set_value();
    ASSERT_EQ(call.wait_for(testing::kTimeout), std::future_status::ready);
    EXPECT_TRUE(call.get());
  }
}

}  // namespace
}  // namespace ss::ads_sdk
