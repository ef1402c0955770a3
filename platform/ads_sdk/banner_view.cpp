// BannerView: forwards to the SDK core, which keeps the banner's state.
#include "platform/ads_sdk/banner_view.h"

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/sdk_core.h"

namespace ss::ads_sdk {

// Registers a banner with the core and forwards each call along with its AdCore, the record
// through which the core and this object share state and handler lists.
BannerView::BannerView(AdsSdk& sdk, std::string unitId, AdSize size, AdPosition position)
    : BannerView(sdk.core_, sdk.core_->CreateAd(detail::Format::Banner, std::move(unitId), size, position)) {}

// The events are built from ad before it is moved into ad_. Members are initialized in declaration
// order, so the events must stay declared ahead of ad_.
BannerView::BannerView(std::shared_ptr<detail::SdkCore> sdk, std::shared_ptr<detail::AdCore> ad)
    : onAdLoaded(ad->onLoaded),
      onAdFailedToLoad(ad->onFailedToLoad),
      onAdOpening(ad->onOpening),
      onAdClosed(ad->onClosed),
      onAdLeavingApplication(ad->onLeavingApplication),
      sdk_(std::move(sdk)),
      ad_(std::move(ad)) {}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& request) { sdk_->Load(ad_, request); }
void BannerView::Show() { sdk_->SetBannerVisible(ad_, true); }
void BannerView::Hide() { sdk_->SetBannerVisible(ad_, false); }
void BannerView::Destroy() { sdk_->Destroy(ad_); }
const std::string& BannerView::unitId() const { return ad_->unit; }

}  // namespace ss::ads_sdk
