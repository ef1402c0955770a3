// InterstitialAd: a full-screen ad for one ad unit. Load it, check IsLoaded,
// Show it once; it stays on screen until the player closes it
// (AdsSdk::CloseInterstitial). Show does nothing when it is not loaded or
// another full-screen ad is showing. A handler may destroy the interstitial
// that raised its event and create the next one.
#pragma once

#include <memory>
#include <string>

#include "platform/ads_sdk/ad_request.h"
#include "platform/ads_sdk/event.h"

namespace ss::ads_sdk {

class AdsSdk;
namespace detail {
class SdkCore;
struct AdCore;
}  // namespace detail

class InterstitialAd {
 public:
  InterstitialAd(AdsSdk& sdk, std::string unitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  void Destroy();
  const std::string& unitId() const;

  Event<> onAdLoaded;
  Event<const std::string&> onAdFailedToLoad;  // the SDK's message
  Event<> onAdOpening;
  Event<> onAdClosed;
  Event<> onAdLeavingApplication;

 private:
  InterstitialAd(std::shared_ptr<detail::SdkCore> sdk, std::shared_ptr<detail::AdCore> ad);
  std::shared_ptr<detail::SdkCore> sdk_;
  std::shared_ptr<detail::AdCore> ad_;
};

}  // namespace ss::ads_sdk
