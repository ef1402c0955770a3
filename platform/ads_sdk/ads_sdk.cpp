// AdsSdk: the public face of the SDK core (see sdk_core.h).
#include "platform/ads_sdk/ads_sdk.h"

#include "platform/ads_sdk/sdk_core.h"

namespace ss::ads_sdk {

// Passes each call on to one shared SdkCore, which holds the state and does the work. The
// constructor makes the core and starts its event thread, and the destructor shuts it down. Ad
// objects copy the core pointer, so the core can outlive this object; after Shutdown their loads
// and shows no longer lead to events.
AdsSdk::AdsSdk(SdkSettings settings) : core_(std::make_shared<detail::SdkCore>(std::move(settings))) {
  // Separate from the core's constructor because StartThread uses shared_from_this, which works
  // only once a shared_ptr owns the core.
  core_->StartThread();
}

// Shutdown is explicit because dropping core_ may not end the core: the event thread and any
// remaining ad object hold references too.
AdsSdk::~AdsSdk() { core_->Shutdown(); }

void AdsSdk::Initialize(std::function<void()> onComplete) { core_->Initialize(std::move(onComplete)); }
bool AdsSdk::isStarted() const { return core_->started(); }

void AdsSdk::SetSecondaryNetworkConsent(bool consent) { core_->SetConsent(consent); }
std::optional<bool> AdsSdk::secondaryNetworkConsent() const { return core_->consent(); }

void AdsSdk::SetPauseAppWhileFullScreen(bool pause) { core_->SetPauseApp(pause); }
bool AdsSdk::pauseAppWhileFullScreen() const { return core_->pauseApp(); }

void AdsSdk::SetListener(AdListener listener) { core_->SetListener(std::move(listener)); }

void AdsSdk::SetFill(FillRule rule) { core_->SetFill(std::move(rule)); }
void AdsSdk::SetUnitFill(const std::string& unit, FillRule rule) { core_->SetUnitFill(unit, std::move(rule)); }
void AdsSdk::SetAnswerDelay(std::chrono::milliseconds min, std::chrono::milliseconds max) {
  core_->SetAnswerDelay(min, max);
}

void AdsSdk::SetShowFailure(std::string message) { core_->SetShowFailure(std::move(message)); }

PresentationState AdsSdk::Presentation() const { return core_->Presentation(); }

void AdsSdk::CloseInterstitial() { core_->CloseInterstitial(); }
void AdsSdk::CloseRewardedAd() { core_->CloseRewarded(); }
void AdsSdk::ClickBanner() { core_->ClickBanner(); }
void AdsSdk::ClickInterstitial() { core_->ClickInterstitial(); }

void AdsSdk::AdvanceClock(double seconds) { core_->AdvanceClock(seconds); }

}  // namespace ss::ads_sdk
