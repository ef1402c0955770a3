// BannerView: a banner ad at a screen position. Once loaded it is displayed
// on its own (unless hidden); Hide and Show toggle it; Destroy (or the
// destructor) removes it and drops its pending events. A handler may destroy
// the banner that raised its event.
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

class BannerView {
 public:
  BannerView(AdsSdk& sdk, std::string unitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  const std::string& unitId() const;

  Event<> onAdLoaded;
  Event<const std::string&> onAdFailedToLoad;  // the SDK's message
  Event<> onAdOpening;
  Event<> onAdClosed;
  Event<> onAdLeavingApplication;

 private:
  BannerView(std::shared_ptr<detail::SdkCore> sdk, std::shared_ptr<detail::AdCore> ad);
  std::shared_ptr<detail::SdkCore> sdk_;
  std::shared_ptr<detail::AdCore> ad_;
};

}  // namespace ss::ads_sdk
