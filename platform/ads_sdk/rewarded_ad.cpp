// RewardedAd: forwards to the SDK core, which keeps the ad's state and runs
// its countdown.
#include "platform/ads_sdk/rewarded_ad.h"

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/sdk_core.h"

namespace ss::ads_sdk {

// Registers a rewarded ad with the core and forwards calls to it; the countdown, the reward and
// the closing all happen there, and come back through the shared handler lists.
RewardedAd::RewardedAd(AdsSdk& sdk, std::string unitId)
    : RewardedAd(sdk.core_, sdk.core_->CreateAd(detail::Format::Rewarded, std::move(unitId))) {}

RewardedAd::RewardedAd(std::shared_ptr<detail::SdkCore> sdk, std::shared_ptr<detail::AdCore> ad)
    : onAdLoaded(ad->onLoaded),
      onAdFailedToLoad(ad->onFailedToLoad),
      onAdOpening(ad->onOpening),
      onAdFailedToShow(ad->onFailedToShow),
      onUserEarnedReward(ad->onEarnedReward),
      onAdClosed(ad->onClosed),
      sdk_(std::move(sdk)),
      ad_(std::move(ad)) {}

// Destroying the ad while it shows frees the full-screen slot and forfeits the reward, because the
// pending countdown task then finds showing cleared.
RewardedAd::~RewardedAd() { sdk_->Destroy(ad_); }

void RewardedAd::LoadAd(const AdRequest& request) { sdk_->Load(ad_, request); }
bool RewardedAd::IsLoaded() const { return sdk_->IsLoaded(*ad_); }
void RewardedAd::Show() { sdk_->ShowFullScreen(ad_); }
const std::string& RewardedAd::unitId() const { return ad_->unit; }

}  // namespace ss::ads_sdk
