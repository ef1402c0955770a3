// The test panel's buttons and its two counters.
#include "ads/ads_calling_script.h"

#include "ads/mob_ads_network.h"

namespace ss {

void AdsCallingScript::InitializeAds() {
  if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->InitializeAds();
  // The counters go on; only their texts start over.
  if (successCount) successCount->text = "0";
  if (failCOunt) failCOunt->text = "0";
}

void AdsCallingScript::ShowIntersitial() {
  if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->ShowInterstitial();
}

void AdsCallingScript::ShowBanner() {
  if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->showBanner();
}

void AdsCallingScript::HideBanner() {
  if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
  // The manager may answer after this panel is gone: the actions then do nothing.
  if (MobAdsNetwork* ads = MobAdsNetwork::instance)
    ads->ShowRewardedAd(CallOn(this, &AdsCallingScript::RewardSuccessfull),
                        CallOn(this, &AdsCallingScript::RewardFailed));
}

void AdsCallingScript::RewardSuccessfull() {
  success = success + 1;
  if (successCount) successCount->text = std::to_string(success);
}

void AdsCallingScript::RewardFailed() {
  fails = fails + 1;
  if (failCOunt) failCOunt->text = std::to_string(fails);
}

std::function<void()> AdsCallingScript::ButtonHandler(const std::string& method) {
  if (method == "InitializeAds") return CallOn(this, &AdsCallingScript::InitializeAds);
  if (method == "ShowIntersitial") return CallOn(this, &AdsCallingScript::ShowIntersitial);
  if (method == "ShowBanner") return CallOn(this, &AdsCallingScript::ShowBanner);
  if (method == "HideBanner") return CallOn(this, &AdsCallingScript::HideBanner);
  if (method == "ShowRewardedAd") return CallOn(this, &AdsCallingScript::ShowRewardedAd);
  // The panel's store button: the manager's RateUs, through `instance`, since
  // this scene's own copy of the manager may have made way for an earlier one.
  if (method == "RateUs")
    return [] {
      if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->RateUs();
    };
  return {};
}

}  // namespace ss
