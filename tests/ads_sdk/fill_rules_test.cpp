// Fill rules decide each load's answer: always fill, never fill (with the
// rule's message), or fail n times and then fill; for every kind of ad, per
// unit, and when changed while the SDK runs.
#include <memory>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/interstitial_ad.h"
#include "platform/ads_sdk/rewarded_ad.h"
#include "sdk_test_support.h"

namespace ss::ads_sdk {
namespace {

using testing::EventLog;

template <class Ad>
std::unique_ptr<Ad> MakeAd(AdsSdk& sdk, const std::string& unit) {
  // A banner also needs a size and a position. The choice must be made at compile time, since the
  // other two kinds have no such constructor and the unused branch would not compile for them.
  if constexpr (std::is_same_v<Ad, BannerView>)
    return std::make_unique<BannerView>(sdk, unit, AdSize::SmartBanner(), AdPosition::Top);
  else
    return std::make_unique<Ad>(sdk, unit);
}

// Loads `ad` `times` times, one after the other, and returns the outcomes.
template <class Ad>
std::vector<std::string> LoadInTurn(Ad& ad, EventLog& log, int times) {
  for (int i = 0; i < times; ++i) {
    // Each load waits for the answer to the one before, because a new load replaces one still in
    // flight and its outcome would be lost.
    ad.LoadAd(testing::GameRequest());
    // The count covers the whole log, so the log must be empty when this starts. If an answer
    // fails to come, the loop stops and the shorter list makes the caller's comparison fail.
    if (!log.WaitForCount(static_cast<size_t>(i) + 1)) break;
  }
  return log.entries();
}

struct FillCase {
  const char* name;
  FillRule rule;
  // The expected entries for four loads in a row, in the form LogLoadOutcomes writes them:
  // "loaded", or "failed:" followed by the rule's message.
  std::vector<std::string> outcomes;
};

// The number in FailThenFill is how many loads fail first. With 2, loads one and two fail and
// three and four fill; with 0 it behaves like AlwaysFill from the first load.
const std::vector<FillCase> kFillCases = {
    {"always", FillRule::AlwaysFill(), {"loaded", "loaded", "loaded", "loaded"}},
    {"never", FillRule::NeverFill("No ad for you"),
     {"failed:No ad for you", "failed:No ad for you", "failed:No ad for you", "failed:No ad for you"}},
    {"fail_two_then_fill", FillRule::FailThenFill(2, "Busy"), {"failed:Busy", "failed:Busy", "loaded", "loaded"}},
    {"fail_zero_then_fill", FillRule::FailThenFill(0), {"loaded", "loaded", "loaded", "loaded"}},
};

template <class Ad>
class FillRulesTest : public ::testing::Test {};
using AdKinds = ::testing::Types<BannerView, InterstitialAd, RewardedAd>;
// Runs the test below once for each of the three ad kinds, with the kind as TypeParam.
TYPED_TEST_SUITE(FillRulesTest, AdKinds);

TYPED_TEST(FillRulesTest, EachRuleAnswersSequentialLoads) {
  for (const FillCase& c : kFillCases) {
    SCOPED_TRACE(c.name);
    SdkSettings settings = testing::FastSettings();
    settings.fill = c.rule;
    // Each case gets a new SDK, so a rule's count of failures starts from zero and nothing carries
    // over from the case before.
    AdsSdk sdk(settings);
    EventLog log;
    auto ad = MakeAd<TypeParam>(sdk, "unit");
    testing::LogLoadOutcomes(*ad, log);
    EXPECT_EQ(LoadInTurn(*ad, log, 4), c.outcomes);
  }
}

TEST(FillRules, LoadedStateFollowsTheAnswer) {
  SdkSettings settings = testing::FastSettings();
  settings.fill = FillRule::FailThenFill(1);
  AdsSdk sdk(settings);
  EventLog log;
  InterstitialAd ad(sdk, "unit");
  testing::LogLoadOutcomes(ad, log);
  EXPECT_FALSE(ad.IsLoaded());
  ad.LoadAd(testing::GameRequest());
  ASSERT_TRUE(log.WaitForCount(1));
  // An answer alone does not make the ad loaded: after the failed first load the state is still
  // false, and only the second, filled one turns it true.
  EXPECT_FALSE(ad.IsLoaded());
  ad.LoadAd(testing::GameRequest());
  ASSERT_TRUE(log.WaitForCount(2));
  EXPECT_TRUE(ad.IsLoaded());
}

TEST(FillRules, UnitRuleOverridesTheDefaultAndCountsOnItsOwn) {
  SdkSettings settings = testing::FastSettings();
  settings.fill = FillRule::FailThenFill(1, "default");
  settings.unitFill["never"] = FillRule::NeverFill("unit never fills");
  AdsSdk sdk(settings);
  EventLog neverLog, otherLog;
  InterstitialAd never(sdk, "never");
  InterstitialAd other(sdk, "other");
  testing::LogLoadOutcomes(never, neverLog);
  testing::LogLoadOutcomes(other, otherLog);

  // The failures of the unit with its own rule do not use up the default's.
  EXPECT_EQ(LoadInTurn(never, neverLog, 2),
            (std::vector<std::string>{"failed:unit never fills", "failed:unit never fills"}));
  // The default rule has a single failure to give. Had the two loads of the other unit drawn on
  // it, this unit would have been filled on its first load.
  EXPECT_EQ(LoadInTurn(other, otherLog, 2), (std::vector<std::string>{"failed:default", "loaded"}));
}

TEST(FillRules, ChangingTheRuleAppliesToLaterLoadsAndRestartsItsCount) {
  AdsSdk sdk(testing::FastSettings());
  EventLog log;
  RewardedAd ad(sdk, "unit");
  testing::LogLoadOutcomes(ad, log);
  ad.LoadAd(testing::GameRequest());
  ASSERT_TRUE(log.WaitForCount(1));
  // The rule is changed only after the first answer is in, so that load is still judged by the old
  // rule and the next one by the new.
  sdk.SetFill(FillRule::FailThenFill(1, "now failing"));
  ad.LoadAd(testing::GameRequest());
  ASSERT_TRUE(log.WaitForCount(2));
  ad.LoadAd(testing::GameRequest());
  ASSERT_TRUE(log.WaitForCount(3));
  // The previous rule's one failure is already spent and its last load was filled. The fourth load
  // fails again only because setting a rule starts a new count, even for the same number.
  sdk.SetFill(FillRule::FailThenFill(1, "again"));
  ad.LoadAd(testing::GameRequest());
  ASSERT_TRUE(log.WaitForCount(4));
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"loaded", "failed:now failing", "loaded", "failed:again"}));
}

TEST(FillRules, ANewLoadSupersedesOneStillInFlight) {
  AdsSdk sdk(testing::ManualSettings());
  EventLog log;
  InterstitialAd ad(sdk, "unit");
  testing::LogLoadOutcomes(ad, log);
  ad.LoadAd(testing::GameRequest());
  ad.LoadAd(testing::GameRequest());
  // On the manual clock neither load is answered until this line, so both are still out when time
  // moves. Just one "loaded" follows: the replaced load is dropped silently, without a failure
  // event of its own.
  sdk.AdvanceClock(1.0);
  EXPECT_EQ(log.entries(), (std::vector<std::string>{"loaded"}));
}

}  // namespace
}  // namespace ss::ads_sdk
