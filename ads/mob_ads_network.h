// MobAdsNetwork: the game's one ad manager. The first one created keeps itself
// across scene changes; later copies destroy themselves. Once started it keeps
// a banner, an interstitial (rotating over InterstitialIds) and a rewarded ad
// loaded, and offers the scenes: show the interstitial, show or hide the
// banner, show a rewarded ad with a success and a fail action, open the store.
//
// The SDK delivers its events on its own thread; every handler below runs on
// the main thread, in the frame after the event arrived (AdsRuntime).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_runtime.h"
#include "platform/ads_sdk/ad_request.h"
#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/interstitial_ad.h"
#include "platform/ads_sdk/rewarded_ad.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/button_call.h"

namespace ss {

class MobAdsNetwork : public Behaviour, public ButtonCallTarget {
  SS_SCRIPT(MobAdsNetwork)
 public:
  std::string BannerID;
  std::string RewardedVideoId;
  std::string PackageName;
  std::vector<std::string> InterstitialIds;
  int interstitialCounter = -1;
  static inline std::unique_ptr<ads_sdk::BannerView> bannerView;
  static inline std::unique_ptr<ads_sdk::InterstitialAd> interstitial;
  static inline std::unique_ptr<ads_sdk::RewardedAd> rewardedAd;
  bool initialized = false;
  bool bannerUsed = true;
  bool intersitialUsed = true;
  bool rewardedAdUsed = true;
  static inline Ref<MobAdsNetwork> instance;
  std::function<void()> successAction;
  std::function<void()> failAction;

  MobAdsNetwork();
  // A copy takes the scene's settings only; it is a new manager that will
  // find `instance` taken and destroy itself.
  MobAdsNetwork(const MobAdsNetwork& o);
  ~MobAdsNetwork() override;

  void Awake() override;
  void Start() override;
  void Update() override;  // brings the SDK's events onto the main thread
  bool RunsWhilePaused() const override { return true; }

  void InitializeAds();
  void ShowInterstitial();
  void showBanner();
  void HideBanner();
  void ShowRewardedAd(std::function<void()> success, std::function<void()> fail);
  void RateUs();
  void LoadInterstitial(int id);
  void LoadInterstitial();
  void loadBanner();
  void CreateAndLoadRewardedAd();
  ads_sdk::AdRequest CreateAdRequest() const;

  // The SDK as this manager holds it; none on a copy that destroyed itself.
  AdsRuntime* runtime() const { return runtime_.get(); }
  std::function<void()> ButtonHandler(const std::string& method) override;

  void Fields(FieldVisitor& v) override {
    v.Public("BannerID", BannerID);
    v.Public("RewardedVideoId", RewardedVideoId);
    v.Public("PackageName", PackageName);
    v.Public("InterstitialIds", InterstitialIds);
    v.Private("interstitialCounter", interstitialCounter);
    v.Private("initialized", initialized);
    v.Public("bannerUsed", bannerUsed);
    v.Public("intersitialUsed", intersitialUsed);
    v.Public("rewardedAdUsed", rewardedAdUsed);
  }

 private:
  void OnSdkStarted();
  void StandDown();  // ads switched off while they run (ads/ads_choice.h)
  ads_sdk::AdsSdk& sdk() { return runtime_->sdk(); }
  void DestroyBanner();
  void DestroyInterstitial();

  // Banner events: they only log.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  // Interstitial events.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  // Rewarded ad events.
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& message);
  void HandleUserEarnedReward();
  void HandleRewardedAdClosed();

  bool owner_ = false;  // this is the manager in `instance`
  std::unique_ptr<AdsRuntime> runtime_;
  std::unique_ptr<AdHandlers> bannerHandlers_;
  std::unique_ptr<AdHandlers> interstitialHandlers_;
  std::unique_ptr<AdHandlers> rewardedHandlers_;
};

}  // namespace ss
