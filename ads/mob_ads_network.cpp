// The ad manager's start, requests, ad flows and event handlers.
#include "ads/mob_ads_network.h"

#include "ads/ads_choice.h"
#include "ads/ads_settings.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace ss {

using ads_sdk::AdPosition;
using ads_sdk::AdRequest;
using ads_sdk::AdSize;
using ads_sdk::BannerView;
using ads_sdk::InterstitialAd;
using ads_sdk::Reward;
using ads_sdk::RewardedAd;

// Runs one ad manager across scenes: the first to wake owns the SDK runtime, and later copies
// destroy themselves. InitializeAds starts the SDK, and its completion loads the formats in use.
// Each load builds a new ad and subscribes handlers through the runtime, so events are handled on
// the main thread during the pump in Update. A closed or failed interstitial or rewarded ad is
// replaced by a new load, while a failed banner is only logged.
MobAdsNetwork::MobAdsNetwork()
    : BannerID(AdsSettings::Current().units.banner), RewardedVideoId(AdsSettings::Current().units.rewarded) {}

// Copies the configuration alone. The runtime, the ads and their handlers have a single owner and
// stay with the original.
MobAdsNetwork::MobAdsNetwork(const MobAdsNetwork& o)
    : Behaviour(o),
      BannerID(o.BannerID),
      RewardedVideoId(o.RewardedVideoId),
      PackageName(o.PackageName),
      InterstitialIds(o.InterstitialIds),
      bannerUsed(o.bannerUsed),
      intersitialUsed(o.intersitialUsed),
      rewardedAdUsed(o.rewardedAdUsed) {}

MobAdsNetwork::~MobAdsNetwork() {
  if (!owner_) return;
  engine().SetPaused(PauseReason::FullScreenAd, false);
  if (runtime_) runtime_->StopRecording();
  // The ads go before the SDK that serves them; the handlers first, so that
  // nothing queued for them runs.
  bannerHandlers_.reset();
  interstitialHandlers_.reset();
  rewardedHandlers_.reset();
  bannerView.reset();
  interstitial.reset();
  rewardedAd.reset();
  runtime_.reset();
  instance = nullptr;
}

void MobAdsNetwork::Awake() {
  if (instance) {
    engine().world.Destroy(object());
    return;
  }
  engine().KeepAcrossScenes(object());
  instance = this;
  owner_ = true;
  // With ads off the SDK is not even made; InitializeAds makes it once allowed.
  if (AdsAllowed()) runtime_ = std::make_unique<AdsRuntime>(AdsSettings::Current());
}

void MobAdsNetwork::Start() {
  if (instance && instance->initialized) return;
  if (PackageName.empty())
    LogError("Enter a valid package name in inspector view!");
  else
    Log("Package Name IS :" + PackageName);
}

void MobAdsNetwork::Update() {
  if (!runtime_) return;
  if (!AdsAllowed()) StandDown();
  runtime_->Pump(engine().clock.unscaledDeltaTime);
  // The SDK asks the game to stand still while its full-screen ad shows.
  engine().SetPaused(PauseReason::FullScreenAd, sdk().Presentation().appPaused);
}

// ---------------------------------------------------------------- start

void MobAdsNetwork::InitializeAds() {
  if (!AdsAllowed() || !owner_) return;  // a grown-up's "ads off" stands above the start
  if (!runtime_) runtime_ = std::make_unique<AdsRuntime>(AdsSettings::Current());
  if (initialized) return;
  Prefs& prefs = engine().prefs;
  bool consent = prefs.HasKey("ConsentSet") && prefs.GetInt("ConsentSet") == 1;
  sdk().SetSecondaryNetworkConsent(consent);
  // Each call starts the SDK again, and each completion runs the start steps.
  sdk().Initialize(runtime_->OnMainThread<>([this] { OnSdkStarted(); }));
}

void MobAdsNetwork::OnSdkStarted() {
  initialized = true;
  // Loads by index without moving the counter; the reset below brings the counter in line with
  // this first unit.
  if (intersitialUsed) LoadInterstitial(0);
  if (bannerUsed) loadBanner();
  if (rewardedAdUsed) CreateAndLoadRewardedAd();
  interstitialCounter = 0;  // the rotation goes on with unit 1
  sdk().SetPauseAppWhileFullScreen(true);
}

AdRequest MobAdsNetwork::CreateAdRequest() const {
  AdRequest::Builder builder;
  builder.AddKeyword("game");
  // Read anew for every request: the answer may change while the game runs.
  if (engine().prefs.GetInt("ConsentSet") != 1) builder.AddExtra("npa", "1");
  return builder.Build();
}

// ---------------------------------------------------------------- banner

void MobAdsNetwork::DestroyBanner() {
  // The handlers go first, so events already queued for the old banner are skipped when the queue
  // reaches them.
  bannerHandlers_.reset();
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
}

void MobAdsNetwork::loadBanner() {
  if (!runtime_) return;
  DestroyBanner();
  bannerView = std::make_unique<BannerView>(sdk(), BannerID, AdSize::SmartBanner(), AdPosition::Top);
  bannerHandlers_ = std::make_unique<AdHandlers>(*runtime_);
  // Every subscription is made before LoadAd, so even an immediate answer finds its handler.
  bannerHandlers_->On(bannerView->onAdLoaded, [this] { HandleAdLoaded(); });
  bannerHandlers_->On(bannerView->onAdFailedToLoad, [this](const std::string& m) { HandleAdFailedToLoad(m); });
  bannerHandlers_->On(bannerView->onAdOpening, [this] { HandleAdOpened(); });
  bannerHandlers_->On(bannerView->onAdClosed, [this] { HandleAdClosed(); });
  bannerHandlers_->On(bannerView->onAdLeavingApplication, [this] { HandleAdLeftApplication(); });
  // Once loaded, the SDK displays the banner by itself.
  bannerView->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
  if (bannerView && AdsAllowed()) bannerView->Show();
}

void MobAdsNetwork::HideBanner() {
  if (bannerView && AdsAllowed()) bannerView->Hide();
}

void MobAdsNetwork::HandleAdLoaded() { Log("HandleAdLoaded event received"); }
// A failed banner is not requested again; the next attempt needs another loadBanner call.
void MobAdsNetwork::HandleAdFailedToLoad(const std::string& message) {
  Log("HandleFailedToReceiveAd event received with message: " + message);
}
void MobAdsNetwork::HandleAdOpened() { Log("HandleAdOpened event received"); }
void MobAdsNetwork::HandleAdClosed() { Log("HandleAdClosed event received"); }
void MobAdsNetwork::HandleAdLeftApplication() { Log("HandleAdLeftApplication event received"); }

// ---------------------------------------------------------------- interstitial

void MobAdsNetwork::DestroyInterstitial() {
  interstitialHandlers_.reset();
  if (interstitial) interstitial->Destroy();
  interstitial.reset();
}

void MobAdsNetwork::LoadInterstitial(int id) {
  if (!runtime_) return;
  if (InterstitialIds.empty()) {
    // The rotation needs a unit; without one there is nothing to load.
    LogError("MobAdsNetwork: InterstitialIds is empty, no interstitial is loaded");
    return;
  }
  // An index outside the list falls back to the rotation. The list is known to be non-empty here,
  // so the rotation comes back with a valid index and the two overloads do not keep calling each
  // other.
  if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
    LoadInterstitial();
    return;
  }
  // The current ad is dropped even if it is loaded and was not shown yet.
  DestroyInterstitial();
  interstitial = std::make_unique<InterstitialAd>(sdk(), InterstitialIds[id]);
  interstitialHandlers_ = std::make_unique<AdHandlers>(*runtime_);
  interstitialHandlers_->On(interstitial->onAdLoaded, [this] { HandleInterstitialLoaded(); });
  interstitialHandlers_->On(interstitial->onAdFailedToLoad,
                            [this](const std::string& m) { HandleInterstitialFailedToLoad(m); });
  interstitialHandlers_->On(interstitial->onAdOpening, [this] { HandleInterstitialOpened(); });
  interstitialHandlers_->On(interstitial->onAdClosed, [this] { HandleInterstitialClosed(); });
  interstitialHandlers_->On(interstitial->onAdLeavingApplication, [this] { HandleInterstitialLeftApplication(); });
  interstitial->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
  interstitialCounter = interstitialCounter + 1;
  // With three units, a counter starting at 0 gives 1, 2, 0, 1; with a single unit it stays at 0.
  if (interstitialCounter >= static_cast<int>(InterstitialIds.size())) interstitialCounter = 0;
  LoadInterstitial(interstitialCounter);
}

void MobAdsNetwork::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded() && AdsAllowed()) interstitial->Show();
}

void MobAdsNetwork::HandleInterstitialLoaded() { Log("HandleInterstitialLoaded event received"); }

void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
  Log("HandleInterstitialFailedToLoad event received with message: " + message);
  // Must come before the reload, because unsubscribing reaches into the events of the ad that the
  // reload destroys. The handler running now survives the loss of its AdHandlers, since the
  // queue's batch holds its own copy of the callable.
  interstitialHandlers_->Unsubscribe();
  // The next unit at once: one request in flight, no delay, no limit.
  LoadInterstitial();
}

void MobAdsNetwork::HandleInterstitialOpened() { Log("HandleInterstitialOpened event received"); }

void MobAdsNetwork::HandleInterstitialClosed() {
  Log("HandleInterstitialClosed event received");
  // From here on, events of the closed ad that are still queued are ignored.
  interstitialHandlers_->Unsubscribe();
  LoadInterstitial();  // the next unit is ready for the next ShowInterstitial
}

void MobAdsNetwork::HandleInterstitialLeftApplication() { Log("HandleInterstitialLeftApplication event received"); }

// ---------------------------------------------------------------- rewarded

void MobAdsNetwork::CreateAndLoadRewardedAd() {
  if (!runtime_) return;
  // Dropped before the assignment below frees the old ad, so none of its queued events can act on
  // the new one.
  rewardedHandlers_.reset();
  rewardedAd = std::make_unique<RewardedAd>(sdk(), RewardedVideoId);
  rewardedHandlers_ = std::make_unique<AdHandlers>(*runtime_);
  rewardedHandlers_->On(rewardedAd->onAdLoaded, [this] { HandleRewardedAdLoaded(); });
  rewardedHandlers_->On(rewardedAd->onAdFailedToLoad, [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); });
  rewardedHandlers_->On(rewardedAd->onAdOpening, [this] { HandleRewardedAdOpening(); });
  rewardedHandlers_->On(rewardedAd->onAdFailedToShow, [this](const std::string& m) { HandleRewardedAdFailedToShow(m); });
  // The reward's contents are ignored; only the fact that it was earned matters.
  rewardedHandlers_->On(rewardedAd->onUserEarnedReward, [this](const Reward&) { HandleUserEarnedReward(); });
  rewardedHandlers_->On(rewardedAd->onAdClosed, [this] { HandleRewardedAdClosed(); });
  rewardedAd->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> success, std::function<void()> fail) {
  if (!rewardedAd || !AdsAllowed()) {
    if (fail) fail();
    return;
  }
  successAction = std::move(success);
  failAction = std::move(fail);
  if (rewardedAd->IsLoaded()) {
    rewardedAd->Show();
  } else {
    // A copy: the action may ask for another rewarded ad and replace itself.
    if (auto action = failAction) action();
    Log("Rewarded ad is not ready yet");
  }
}

void MobAdsNetwork::HandleRewardedAdLoaded() { Log("RewardedAdLoaded event received"); }

void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
  // failAction is left alone here: a failed load is not the answer to a show request.
  rewardedHandlers_->Unsubscribe();
  CreateAndLoadRewardedAd();  // the same unit again, at once
  // `message` outlives the ad that sent it, because AdHandlers::On hands each handler copies of
  // the event's arguments.
  Log("RewardedAdFailedToLoad event received with message: " + message);
}

void MobAdsNetwork::HandleRewardedAdOpening() { Log("RewardedAdOpening event received"); }

void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
  rewardedHandlers_->Unsubscribe();
  if (auto action = failAction) action();
  CreateAndLoadRewardedAd();
  Log("RewardedAdFailedToShow event received with message: " + message);
}

void MobAdsNetwork::HandleUserEarnedReward() {
  // Only this event pays out. An ad closed without it runs neither action, because
  // HandleRewardedAdClosed just loads the next one.
  if (auto action = successAction) action();
}

void MobAdsNetwork::HandleRewardedAdClosed() {
  rewardedHandlers_->Unsubscribe();
  CreateAndLoadRewardedAd();
  Log("RewardedAdClosed event received");
}

// ---------------------------------------------------------------- ads off

void MobAdsNetwork::StandDown() {
  if (!initialized && !bannerView && !interstitial && !rewardedAd) return;
  const ads_sdk::PresentationState state = sdk().Presentation();
  if (state.interstitial || state.rewarded) return;  // the one on screen closes first
  DestroyBanner();
  DestroyInterstitial();
  rewardedHandlers_.reset();
  rewardedAd.reset();
  initialized = false;  // started again by the next menu start once ads are allowed
  Log("Ads switched off in the settings");
}

// ---------------------------------------------------------------- store page

void MobAdsNetwork::RateUs() {
  // Android opens the market scheme in its store app, with the package name as the id.
  std::string url = "market://details?id=" + PackageName;
  if (engine().openUrl)
    engine().openUrl(url);
  else
    Log("Cannot open " + url + ": no URL opener");
}

std::function<void()> MobAdsNetwork::ButtonHandler(const std::string& method) {
  // A button of a later scene may be bound to that scene's copy, which has
  // destroyed itself: the call goes to the manager in `instance`.
  auto onInstance = [](void (MobAdsNetwork::*fn)()) -> std::function<void()> {
    // `instance` is looked up at the press, not when the button is bound, so the binding does not
    // depend on which copy created it.
    return [fn] {
      if (MobAdsNetwork* m = instance) (m->*fn)();
    };
  };
  if (method == "RateUs") return onInstance(&MobAdsNetwork::RateUs);
  if (method == "InitializeAds") return onInstance(&MobAdsNetwork::InitializeAds);
  if (method == "ShowInterstitial") return onInstance(&MobAdsNetwork::ShowInterstitial);
  if (method == "showBanner") return onInstance(&MobAdsNetwork::showBanner);
  if (method == "HideBanner") return onInstance(&MobAdsNetwork::HideBanner);
  // An unknown name gives an empty function, which must be tested before it is called.
  return {};
}

}  // namespace ss
