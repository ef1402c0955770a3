// The desktop game's ads are its own house ads, showing another recipe of the
// game; a tap on one opens nothing outside the game. With ads off in the
// settings the SDK is never made or started and the scenes' ad calls do
// nothing; switched off while they run, the ads go.
#include "ads/ad_overlay.h"
#include "shell/services/ad_service.h"
#include "tests/ads/ads_test_support.h"

namespace ss {
namespace {

using ads_testing::AdRecords;
using ads_testing::AdsGame;
using ads_testing::CountAd;

std::string TextOf(const GameDriver& d, const std::string& path) {
  SceneObject* o = d.Find(path);
  UIText* t = o ? o->GetComponent<UIText>() : nullptr;
  return t ? t->text : "(no text at " + path + ")";
}

int UrlsOpened(const GameDriver& d) {
  int n = 0;
  for (auto& r : d.trace()) n += r["event"] == "url_opened";
  return n;
}

TEST(HouseAds, TheBannerAndTheInterstitialShowAnotherRecipeAndOpenNothing) {
  AdsGame g;
  std::vector<std::string> opened;
  g.d.e().openUrl = [&](const std::string& url) { opened.push_back(url); };
  g.Open("AdsTestPanel");
  g.d.TapAt("Panel/StartButton");
  ASSERT_TRUE(g.StepUntilLogged("HandleAdLoaded event received"));
  ASSERT_TRUE(g.StepUntilLogged("HandleInterstitialLoaded event received"));
  g.d.Step();
  SceneObject* banner = g.d.Find("Ads/AdOverlay/Banner");
  ASSERT_TRUE(banner->activeInHierarchy());
  EXPECT_EQ(TextOf(g.d, "Ads/AdOverlay/Banner/Text"), "Try the sweet mochi!");
  EXPECT_EQ(banner->GetComponent<FillImage>()->sortingLayerName, "Banner");
  g.d.TapAt("Ads/AdOverlay/Banner");
  g.d.Step(3);
  EXPECT_EQ(CountAd(g.d, "banner", "click"), 1);

  g.d.TapAt("Panel/InterstitialButton");
  g.d.Step(3);
  ASSERT_TRUE(g.d.Find("Ads/AdOverlay/Interstitial")->activeInHierarchy());
  EXPECT_FALSE(banner->activeInHierarchy());  // not over a full-screen ad
  EXPECT_EQ(TextOf(g.d, "Ads/AdOverlay/Interstitial/Title"), "Try the sweet mochi!");
  g.d.TapAt("Ads/AdOverlay/Interstitial/Card");
  g.d.Step(3);
  EXPECT_EQ(CountAd(g.d, "interstitial", "click"), 1);
  g.d.TapAt("Ads/AdOverlay/Interstitial/Close");
  g.d.Step(3);
  EXPECT_FALSE(g.d.Find("Ads/AdOverlay/Interstitial")->activeInHierarchy());
  // Nothing of the test ads is left on them, and no click led out of the game.
  std::function<void(SceneObject*)> noTestWords = [&](SceneObject* o) {
    if (auto* t = o->GetComponent<UIText>()) {
      EXPECT_EQ(t->text.find("est"), std::string::npos) << o->Path();
    }
    for (SceneObject* c : o->children()) noTestWords(c);
  };
  noTestWords(g.d.Find("Ads/AdOverlay/Banner"));
  noTestWords(g.d.Find("Ads/AdOverlay/Interstitial"));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(UrlsOpened(g.d), 0);
}

// The calls every scene may make, on a game whose settings say ads off.
void EveryAdCall(AdsGame& g, int* fails) {
  AdService::InitializeAds();
  AdService::ShowBanner();
  AdService::HideBanner();
  AdService::ShowInterstitial();
  g.ads()->ShowRewardedAd([] {}, [fails] { ++*fails; });
  g.d.StepSeconds(2);
}

TEST(AdsOff, TheSdkIsNeverStartedAndNoCallDoesAnything) {
  AdsGame g;
  g.d.e().settings.SetBool("ads", false);
  g.Open("AdsTestPanel");
  int fails = 0;
  EveryAdCall(g, &fails);
  g.d.TapAt("Panel/StartButton");
  g.d.TapAt("Panel/ShowBannerButton");
  g.d.TapAt("Panel/InterstitialButton");
  g.d.StepSeconds(2);
  EXPECT_EQ(g.ads()->runtime(), nullptr);  // not even made
  EXPECT_FALSE(g.ads()->initialized);
  EXPECT_TRUE(AdRecords(g.d).empty());
  EXPECT_EQ(fails, 1);  // a rewarded ad asked for is not there
  EXPECT_FALSE(g.d.Find("Ads/AdOverlay/Banner")->activeInHierarchy());
  EXPECT_FALSE(g.d.Find("Ads/AdOverlay/Interstitial")->activeInHierarchy());
}

TEST(AdsOff, SwitchedOffWhileTheyRunTheAdsGoAndComeBackWhenAllowed) {
  AdsGame g;
  g.Open("AdsTestPanel");
  g.d.TapAt("Panel/StartButton");
  ASSERT_TRUE(g.StepUntilLogged("HandleAdLoaded event received"));
  ASSERT_TRUE(g.StepUntilLogged("HandleInterstitialLoaded event received"));
  g.d.Step();
  ASSERT_TRUE(g.d.Find("Ads/AdOverlay/Banner")->activeInHierarchy());

  g.d.e().settings.SetBool("ads", false);
  g.d.Step(2);
  EXPECT_FALSE(g.d.Find("Ads/AdOverlay/Banner")->activeInHierarchy());
  EXPECT_FALSE(g.ads()->initialized);
  const size_t records = AdRecords(g.d).size();
  int fails = 0;
  EveryAdCall(g, &fails);
  EXPECT_EQ(AdRecords(g.d).size(), records);  // nothing asked of the SDK any more
  EXPECT_FALSE(g.d.Find("Ads/AdOverlay/Interstitial")->activeInHierarchy());
  EXPECT_EQ(fails, 1);

  g.d.e().settings.SetBool("ads", true);
  AdService::InitializeAds();  // as the next menu start does
  ASSERT_TRUE(g.d.StepUntil([&] { return g.d.Find("Ads/AdOverlay/Banner")->activeInHierarchy(); }, 120));
  EXPECT_TRUE(g.ads()->initialized);
}

}  // namespace
}  // namespace ss
