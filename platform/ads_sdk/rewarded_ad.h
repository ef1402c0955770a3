// RewardedAd: a full-screen ad that counts down (5 s by default, on the SDK's
// clock), then grants its reward and closes. Show on an ad that is not loaded,
// or while another full-screen ad is showing, raises onAdFailedToShow. The
// ad is released by its destructor; a handler may release the ad that raised
// its event and create the next one.
#pragma once

#include <memory>
#include <string>

#include "platform/ads_sdk/ad_request.h"
#include "platform/ads_sdk/event.h"
#include "platform/ads_sdk/settings.h"

namespace ss::ads_sdk {

class AdsSdk;
namespace detail {
class SdkCore;
struct AdCore;
}  // namespace detail

class RewardedAd {
 public:
  RewardedAd(AdsSdk& sdk, std::string unitId);
  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  const std::string& unitId() const;

  Event<> onAdLoaded;
  Event<const std::string&> onAdFailedToLoad;  // the SDK's message
  Event<> onAdOpening;
  Event<const std::string&> onAdFailedToShow;  // the SDK's message
  Event<const Reward&> onUserEarnedReward;
  Event<> onAdClosed;

 private:
  RewardedAd(std::shared_ptr<detail::SdkCore> sdk, std::shared_ptr<detail::AdCore> ad);
  std::shared_ptr<detail::SdkCore> sdk_;
  std::shared_ptr<detail::AdCore> ad_;
};

}  // namespace ss::ads_sdk
