// Events and the start completion arrive on the SDK's own event thread, one
// thread per SDK instance, never on the thread that made the call.
#include <future>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/interstitial_ad.h"
#include "platform/ads_sdk/rewarded_ad.h"
#include "sdk_test_support.h"

namespace ss::ads_sdk {
namespace {

using testing::EventLog;

TEST(EventThread, AllCallbacksOfOneSdkRunOnOneThreadThatIsNotTheCallers) {
  AdsSdk sdk(testing::FastSettings());
  EventLog log;
  sdk.Initialize(log.Note("started"));
  BannerView banner(sdk, "banner", AdSize::SmartBanner(), AdPosition::Top);
  InterstitialAd interstitial(sdk, "interstitial");
  RewardedAd rewarded(sdk, "rewarded");
  testing::LogLoadOutcomes(banner, log);
  testing::LogLoadOutcomes(interstitial, log);
  testing::LogLoadOutcomes(rewarded, log);
  // The shared helper subscribes to load outcomes, so the failed show needs its own subscription
  // to be counted.
  rewarded.onAdFailedToShow.Subscribe([&log](const std::string&) { log.Add("failed_to_show"); });
  banner.LoadAd(testing::GameRequest());
  interstitial.LoadAd(testing::GameRequest());
  rewarded.Show();  // not loaded yet: fails to show, also on the event thread
  rewarded.LoadAd(testing::GameRequest());
  // Five entries are expected: the start, one load outcome for each of the three ads, and the
  // failed show.
  ASSERT_TRUE(log.WaitForCount(5));

  auto threads = log.threads();
  for (auto id : threads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, threads.front());
  }
}

TEST(EventThread, EachSdkInstanceHasItsOwnThread) {
  AdsSdk first(testing::FastSettings());
  AdsSdk second(testing::FastSettings());
  EventLog log;
  first.Initialize(log.Note("first"));
  // Waiting here fixes the order of the log, so threads[0] belongs to the first SDK and threads[1]
  // to the second. Both SDKs live to the end of the test, so a finished thread's id can't be
  // reused and blur the comparison.
  ASSERT_TRUE(log.WaitForCount(1));
  second.Initialize(log.Note("second"));
  ASSERT_TRUE(log.WaitForCount(2));
  auto threads = log.threads();
  EXPECT_NE(threads[0], threads[1]);
}

TEST(EventThread, EveryStartCallGetsItsCompletionAndTheSdkReportsStarted) {
  AdsSdk sdk(testing::FastSettings());
  EXPECT_FALSE(sdk.isStarted());
  EventLog log;
  std::promise<bool> startedSeenInCallback;
  sdk.Initialize([&] {
    // The state is read inside the completion, which shows that the SDK already counts as started
    // when it calls back. The promise is set before the entry is logged, so once both entries are
    // in, get() returns at once.
    startedSeenInCallback.set_value(sdk.isStarted());
    log.Add("first");
  });
  sdk.Initialize(log.Note("second"));
  ASSERT_TRUE(log.WaitForCount(2));
  EXPECT_TRUE(startedSeenInCallback.get_future().get());
  EXPECT_TRUE(sdk.isStarted());
}

}  // namespace
}  // namespace ss::ads_sdk
