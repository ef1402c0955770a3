// InterstitialAd: forwards to the SDK core, which keeps the ad's state.
#include "platform/ads_sdk/interstitial_ad.h"

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/sdk_core.h"

namespace ss::ads_sdk {

// Registers a full-screen ad with the core and forwards each call along with its AdCore; whether
// it is loaded or showing is known only to the core.
InterstitialAd::InterstitialAd(AdsSdk& sdk, std::string unitId)
    : InterstitialAd(sdk.core_, sdk.core_->CreateAd(detail::Format::Interstitial, std::move(unitId))) {}

InterstitialAd::InterstitialAd(std::shared_ptr<detail::SdkCore> sdk, std::shared_ptr<detail::AdCore> ad)
    : onAdLoaded(ad->onLoaded),
      onAdFailedToLoad(ad->onFailedToLoad),
      onAdOpening(ad->onOpening),
      onAdClosed(ad->onClosed),
      onAdLeavingApplication(ad->onLeavingApplication),
      sdk_(std::move(sdk)),
      ad_(std::move(ad)) {}

// Harmless after an explicit Destroy, since the core returns at once on the second request. Off
// the event thread, the first request waits for a delivery in progress.
InterstitialAd::~InterstitialAd() { Destroy(); }

void InterstitialAd::LoadAd(const AdRequest& request) { sdk_->Load(ad_, request); }
bool InterstitialAd::IsLoaded() const { return sdk_->IsLoaded(*ad_); }
void InterstitialAd::Show() { sdk_->ShowFullScreen(ad_); }
void InterstitialAd::Destroy() { sdk_->Destroy(ad_); }
const std::string& InterstitialAd::unitId() const { return ad_->unit; }

}  // namespace ss::ads_sdk
