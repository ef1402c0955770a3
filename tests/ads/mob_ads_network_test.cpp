// The ad manager on the ad test panel's scene and a scripted SDK: one manager
// per run, the consent flag of every request, the interstitial rotation, and
// what the shows do before the ads are ready.
#include <thread>

#include "ads/ads_calling_script.h"
#include "tests/ads/ads_test_support.h"

namespace ss {
namespace {

using ads_testing::AdRecords;
using ads_testing::AdsGame;
using ads_testing::CountAd;
using ads_testing::CountLogged;
using ads_testing::LoadedUnits;

TEST(MobAdsNetwork, ASecondManagerDestroysItselfAndTheFirstLivesOn) {
  AdsGame g;
  g.Open("AdsTestPanel");
  MobAdsNetwork* first = g.ads();
  ASSERT_NE(first, nullptr);
  // The first manager survives this scene change because it is marked dontDestroyOnLoad, so for a
  // moment the world holds two of them. The static instance must keep pointing at the older one
  // while the newcomer removes itself.
  g.Open("Consent");  // brings its own copy of the manager
  g.d.Step();
  EXPECT_EQ(g.ads(), first);
  int managers = 0;
  g.d.e().world.Walk([&](SceneObject* o) {
    managers += o->GetComponent<MobAdsNetwork>() != nullptr;
    return true;
  });
  EXPECT_EQ(managers, 1);
  EXPECT_TRUE(first->object()->dontDestroyOnLoad);
  // The copy said nothing: only the first manager's start logged its package.
  EXPECT_EQ(CountLogged("Package Name IS :com.sugarspoon.desserts"), 1);
}

struct ConsentCase {
  std::optional<int> stored;  // "ConsentSet" before the start; none = never asked
  bool personalised;
};

class RequestConsent : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(RequestConsent, EveryRequestCarriesTheNonPersonalisedFlagUnlessConsentIsOne) {
  AdsGame g;
  // The answer is stored before the scene opens, so it is already there when the manager runs its
  // first frame. With nullopt the key stays absent, which is a different case from a stored 0.
  if (GetParam().stored) g.d.e().prefs.SetInt("ConsentSet", *GetParam().stored);
  g.Open("AdsTestPanel");
  g.ads()->InitializeAds();
  // Three loads are one each for the banner, the interstitial and the rewarded ad.
  ASSERT_TRUE(g.d.StepUntil([&] { return CountAd(g.d, "", "load") == 3; }));
  for (auto& load : AdRecords(g.d, "", "load")) {
    EXPECT_EQ(load["keywords"], nlohmann::json::array({"game"})) << load;
    if (GetParam().personalised)
      EXPECT_FALSE(load["extras"].contains("npa")) << load;
    else
      EXPECT_EQ(load["extras"]["npa"], "1") << load;
  }
  // Besides the flag on each request, the choice goes to the SDK once as a call of its own, with
  // the answer written as the text "1" or "0".
  auto consent = AdRecords(g.d, "sdk", "set_consent");
  ASSERT_EQ(consent.size(), 1u);
  EXPECT_EQ(consent[0]["detail"], GetParam().personalised ? "1" : "0");
  EXPECT_EQ(g.sdk().secondaryNetworkConsent(), GetParam().personalised);
}

// The stored 2 shows that consent means exactly one, not just any non-zero value. The nullopt case
// shows that a player who was never asked counts as having declined.
INSTANTIATE_TEST_SUITE_P(Stored, RequestConsent,
                         ::testing::Values(ConsentCase{std::nullopt, false}, ConsentCase{0, false},
                                           ConsentCase{1, true}, ConsentCase{2, false}));

TEST(MobAdsNetwork, ConsentIsReadAnewForEachRequest) {
  AdsSettings s;
  // The first interstitial request has to fail, because the failure makes the manager send a
  // second one without an ad being shown and closed in between.
  s.sdk.fill = ads_sdk::FillRule::FailThenFill(1);
  AdsGame g(std::nullopt, s);
  g.Open("AdsTestPanel");
  g.ads()->InitializeAds();
  ASSERT_TRUE(g.d.StepUntil([&] { return CountAd(g.d, "interstitial", "load") == 1; }));
  // The first request is already recorded, so the new answer can't reach it: loads[0] keeps "npa"
  // and only loads[1], built after this line, goes without it.
  g.d.e().prefs.SetInt("ConsentSet", 1);  // answered while the first requests are out
  ASSERT_TRUE(g.d.StepUntil([&] { return CountAd(g.d, "interstitial", "load") == 2; }));
  auto loads = AdRecords(g.d, "interstitial", "load");
  EXPECT_EQ(loads[0]["extras"]["npa"], "1");
  EXPECT_FALSE(loads[1]["extras"].contains("npa"));
}

// Closes the interstitial on screen the way the player does: the overlay's cross.
void CloseShownInterstitial(AdsGame& g) {
  // Callers step one frame between ShowInterstitial and this helper. The SDK's presentation can be
  // read straight after the call, but the overlay object is looked at only once a frame has run. A
  // failed ASSERT leaves just this helper, and the calling test goes on.
  ASSERT_TRUE(g.d.Find("Ads/AdOverlay/Interstitial")->activeSelf());
  g.d.TapAt("Ads/AdOverlay/Interstitial/Close");
  ASSERT_FALSE(g.sdk().Presentation().interstitial.has_value());
}

// The unit moves on after a close and after a failed load alike. Here A is shown and closed, B
// fails, C is shown and closed, and A is requested again.
TEST(MobAdsNetwork, InterstitialUnitsRotateAcrossClosesAndFailures) {
  AdsSettings s;
  s.sdk.unitFill["test/interstitial-b"] = ads_sdk::FillRule::NeverFill("B is empty");
  AdsGame g(std::nullopt, s);
  g.Open("AdsTestPanel");
  g.ads()->InitializeAds();
  auto shownUnit = [&] {
    auto p = g.sdk().Presentation();
    // With nothing on screen this gives an empty string, so a missing ad shows up as a plain
    // mismatch of units and the empty optional is never dereferenced.
    return p.interstitial ? p.interstitial->unit : std::string();
  };

  ASSERT_TRUE(g.StepUntilLogged("HandleInterstitialLoaded event received"));
  g.ads()->ShowInterstitial();
  EXPECT_EQ(shownUnit(), "test/interstitial-a");
  g.d.Step();
  CloseShownInterstitial(g);
  // B fails to load, so C is loaded at once and is the one shown next.
  ASSERT_TRUE(g.StepUntilLogged("HandleInterstitialFailedToLoad event received with message: B is empty"));
  ASSERT_TRUE(g.d.StepUntil([&] { return g.ads()->interstitial->IsLoaded(); }));
  g.ads()->ShowInterstitial();
  EXPECT_EQ(shownUnit(), "test/interstitial-c");
  g.d.Step();
  CloseShownInterstitial(g);
  // Closing C starts one more load. Waiting for it puts the fourth request, A again, into the
  // trace before the list is compared.
  ASSERT_TRUE(g.d.StepUntil([&] { return g.ads()->interstitial->IsLoaded(); }));

  EXPECT_EQ(LoadedUnits(g.d, "interstitial"),
            (std::vector<std::string>{"test/interstitial-a", "test/interstitial-b", "test/interstitial-c",
                                      "test/interstitial-a"}));
  EXPECT_EQ(CountLogged("HandleInterstitialClosed event received"), 2);
  // Two closes and one failure advance the counter three times over three units, 0 to 1 to 2 and
  // back to 0.
  EXPECT_EQ(g.ads()->interstitialCounter, 0);
}

TEST(MobAdsNetwork, ShowInterstitialBeforeTheStartOrWhileLoadingShowsNothing) {
  AdsGame g;
  g.Open("AdsTestPanel");
  g.ads()->ShowInterstitial();  // before the start
  g.ads()->InitializeAds();
  ASSERT_TRUE(g.d.StepUntil([&] { return CountAd(g.d, "interstitial", "load") == 1; }));
  g.ads()->ShowInterstitial();  // while loading
  ASSERT_TRUE(g.StepUntilLogged("HandleInterstitialLoaded event received"));
  // Had either early call been remembered, the ad would appear about now. The five frames after
  // the load give it the chance, and the checks below look at the recorded calls, the SDK's state
  // and the overlay object in turn.
  g.d.Step(5);
  EXPECT_EQ(CountAd(g.d, "interstitial", "show"), 0);
  EXPECT_FALSE(g.sdk().Presentation().interstitial.has_value());
  EXPECT_FALSE(g.d.Find("Ads/AdOverlay/Interstitial")->activeSelf());
  // Once loaded, it shows until the player closes it.
  g.ads()->ShowInterstitial();
  g.d.Step();
  EXPECT_EQ(CountAd(g.d, "interstitial", "show"), 1);
  EXPECT_TRUE(g.d.Find("Ads/AdOverlay/Interstitial")->activeSelf());
  // No tap happens during these three seconds, so an interstitial that closed by itself would be
  // caught here.
  g.d.StepSeconds(3);
  EXPECT_TRUE(g.d.Find("Ads/AdOverlay/Interstitial")->activeSelf());
  CloseShownInterstitial(g);
  EXPECT_FALSE(g.d.Find("Ads/AdOverlay/Interstitial")->activeSelf());
}

// What stops a repeated start is that the SDK has already answered, not that a start was already
// asked for. No frame runs between the first two calls, so both go through.
TEST(MobAdsNetwork, StartingTwiceBeforeTheSdkAnswersStartsItTwice) {
  AdsGame g;
  g.Open("AdsTestPanel");
  g.ads()->InitializeAds();
  g.ads()->InitializeAds();
  ASSERT_TRUE(g.d.StepUntil([&] { return g.ads()->initialized; }));
  // The wait above ends as soon as initialized is set. The extra half second lets the rest of the
  // doubled start play out before the calls are counted.
  g.d.StepSeconds(0.5f);
  EXPECT_EQ(CountAd(g.d, "sdk", "start"), 2);
  g.ads()->InitializeAds();  // once started, a further call does nothing
  g.d.StepSeconds(1);
  EXPECT_EQ(CountAd(g.d, "sdk", "start"), 2);
}

TEST(MobAdsNetwork, RewardActionsRunOnTheMainThread) {
  AdsGame g;
  g.Open("AdsTestPanel");
  g.ads()->InitializeAds();
  ASSERT_TRUE(g.StepUntilLogged("RewardedAdLoaded event received"));
  // The test's own thread steps the frames, so it is the game's main thread. The SDK raises its
  // events on another one, and the reward action has to be carried over from there to a frame.
  const std::thread::id main = std::this_thread::get_id();
  int successes = 0;
  bool onMain = false;
  g.ads()->ShowRewardedAd([&] { ++successes, onMain = std::this_thread::get_id() == main; },
                          [] { ADD_FAILURE() << "the rewarded ad was loaded"; });
  // Nothing taps the rewarded ad away, so the wait has to cover its whole showing: up to 480
  // frames, about eight seconds at 60 frames a second.
  ASSERT_TRUE(g.StepUntilLogged("RewardedAdClosed event received", 1, 60 * 8));
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(onMain);
}

TEST(MobAdsNetwork, RateUsOpensTheStorePageThroughTheUrlOpener) {
  AdsGame g;
  std::vector<std::string> opened;
  g.d.e().openUrl = [&](const std::string& url) { opened.push_back(url); };
  g.Open("AdsTestPanel");
  g.d.TapAt("Panel/RateUsButton");
  // The address is put together from PackageName at the time of the call. Emptying the name
  // therefore changes the second address, which is still opened, with nothing after "id=".
  g.ads()->PackageName.clear();
  g.ads()->RateUs();
  // The opener holds a reference to the local list, which is destroyed before the game is, so it
  // is taken out while both still exist.
  g.d.e().openUrl = nullptr;
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.sugarspoon.desserts", "market://details?id="}));
}

}  // namespace
}  // namespace ss
