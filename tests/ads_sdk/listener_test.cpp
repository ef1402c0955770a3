// The listener sees every call and event with its unit, keywords and extras,
// calls before the events they cause; the consent and pause settings are
// stored and reported.
#include "platform/ads_sdk/ad_record.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/interstitial_ad.h"
#include "sdk_test_support.h"

namespace ss::ads_sdk {
namespace {

// Keeps a copy of each record the SDK reports, in the order they arrive. The lock lets a test read
// the log while records are still being added from another thread.
class RecordLog {
 public:
  // Call this before creating ads, because creating one is itself reported and the tests expect
  // that record first.
  void Attach(AdsSdk& sdk) {
    sdk.SetListener([this](const AdRecord& record) {
      std::lock_guard<std::mutex> lock(mutex_);
      records_.push_back(record);
    });
  }
  // Returns a copy, so a caller can index it without holding the lock and sees no later additions.
  std::vector<AdRecord> records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
  }
  // "call:interstitial:load:unit" and the like, in order.
  std::vector<std::string> Summary() const {
    std::vector<std::string> out;
    // The lock is taken inside records() and released before the strings are built. Holding it
    // here as well would lock a non-recursive mutex twice.
    for (auto& r : records())
      out.push_back(std::string(r.kind == RecordKind::Call ? "call" : "event") + ":" + r.format + ":" +
                    r.name + ":" + r.unit);
    return out;
  }

 private:
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<AdRecord> records_;
};

TEST(Listener, RequestExtrasAndKeywordsReachTheListenerForTheLoadAndItsAnswer) {
  AdsSdk sdk(testing::ManualSettings());
  RecordLog log;
  log.Attach(sdk);
  InterstitialAd ad(sdk, "inter-1");
  ad.LoadAd(AdRequest::Builder().AddKeyword("game").AddExtra("npa", "1").AddExtra("tag", "kids").Build());
  // One second is past the longest manual answer delay of 200 ms, so the load has been answered by
  // now.
  sdk.AdvanceClock(1.0);

  auto records = log.records();
  // Must stop the test on a mismatch, since records 1 and 2 are indexed below.
  ASSERT_EQ(log.Summary(), (std::vector<std::string>{"call:interstitial:create:inter-1",
                                                     "call:interstitial:load:inter-1",
                                                     "event:interstitial:loaded:inter-1"}));
  const std::map<std::string, std::string> extras = {{"npa", "1"}, {"tag", "kids"}};
  // Record 0 is the create call, made before there was a request, so only the load and its answer
  // are checked.
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(records[i].extras, extras);
    EXPECT_EQ(records[i].keywords, std::vector<std::string>{"game"});
  }
}

TEST(Listener, FailureMessageAndBannerPlacementAreInTheDetail) {
  SdkSettings settings = testing::ManualSettings();
  settings.fill = FillRule::NeverFill("Nothing to show");
  AdsSdk sdk(settings);
  RecordLog log;
  // Attached before the banner exists, so that its create record, which carries size and position,
  // lands at index 0.
  log.Attach(sdk);
  BannerView banner(sdk, "banner-1", AdSize::SmartBanner(), AdPosition::Top);
  banner.LoadAd(testing::GameRequest());
  sdk.AdvanceClock(1.0);
  banner.Hide();
  banner.Show();
  banner.Destroy();
  banner.Destroy();  // once destroyed, nothing more to report

  EXPECT_EQ(log.Summary(), (std::vector<std::string>{
                               "call:banner:create:banner-1", "call:banner:load:banner-1",
                               "event:banner:failed_to_load:banner-1", "call:banner:hide:banner-1",
                               "call:banner:show:banner-1", "call:banner:destroy:banner-1"}));
  auto records = log.records();
  EXPECT_EQ(records[0].detail, "size=fullx50 position=top");
  // The text given to NeverFill comes back unchanged as the detail of the failure event.
  EXPECT_EQ(records[2].detail, "Nothing to show");
}

TEST(Listener, StartIsReportedAsCallThenEvent) {
  AdsSdk sdk(testing::ManualSettings());
  RecordLog log;
  log.Attach(sdk);
  // The start is reported to the listener even when no completion callback is given.
  sdk.Initialize(nullptr);
  sdk.AdvanceClock(1.0);
  // Both entries end in a colon because a record about the SDK itself has no ad unit.
  EXPECT_EQ(log.Summary(), (std::vector<std::string>{"call:sdk:start:", "event:sdk:started:"}));
}

TEST(Settings, ConsentFlagIsStoredAndReported) {
  AdsSdk sdk(testing::FastSettings());
  RecordLog log;
  log.Attach(sdk);
  // Not yet set is a state of its own, distinct from a refusal.
  EXPECT_EQ(sdk.secondaryNetworkConsent(), std::nullopt);
  sdk.SetSecondaryNetworkConsent(false);
  EXPECT_EQ(sdk.secondaryNetworkConsent(), std::optional<bool>(false));
  sdk.SetSecondaryNetworkConsent(true);
  EXPECT_EQ(sdk.secondaryNetworkConsent(), std::optional<bool>(true));

  auto records = log.records();
  // Two calls to the setter give two records; reading the value adds none.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "set_consent");
  EXPECT_EQ(records[0].detail, "0");
  EXPECT_EQ(records[1].detail, "1");
}

TEST(Settings, PauseWhileFullScreenIsStored) {
  AdsSdk sdk(testing::FastSettings());
  EXPECT_FALSE(sdk.pauseAppWhileFullScreen());
  sdk.SetPauseAppWhileFullScreen(true);
  EXPECT_TRUE(sdk.pauseAppWhileFullScreen());
}

TEST(Request, KeywordsStayUniqueAndALaterExtraReplacesAnEarlierOne) {
  // The repeated keyword is dropped, while the repeated key keeps its last value, so "npa" ends as
  // "1".
  AdRequest request =
      AdRequest::Builder().AddKeyword("game").AddKeyword("game").AddExtra("npa", "0").AddExtra("npa", "1").Build();
  EXPECT_EQ(request.keywords(), std::vector<std::string>{"game"});
  EXPECT_EQ(request.extras(), (std::map<std::string, std::string>{{"npa", "1"}}));
}

}  // namespace
}  // namespace ss::ads_sdk
