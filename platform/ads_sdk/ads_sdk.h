// AdsSdk: one instance of the game's local ads SDK. It serves built-in test
// ads and opens no network connection. Events of its ads are delivered on the
// instance's own event thread. Destroying the instance stops that thread;
// after the destructor returns no callback of it or of its ads runs.
//
// Typical use: construct it with SdkSettings, Initialize() with a completion
// callback, then create BannerView / InterstitialAd / RewardedAd objects on it.
// The game's renderer draws what Presentation() says, and the game's input
// forwards the player's taps (CloseInterstitial, CloseRewardedAd, ...).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads_sdk/ad_record.h"
#include "platform/ads_sdk/presentation.h"
#include "platform/ads_sdk/settings.h"

namespace ss::ads_sdk {

namespace detail {
class SdkCore;
}

class AdsSdk {
 public:
  explicit AdsSdk(SdkSettings settings = {});
  // Joins the event thread; pending answers are dropped. Destroying the SDK
  // from one of its own handlers is allowed (the thread then ends by itself).
  ~AdsSdk();
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;

  // Starts the SDK; `onComplete` runs on the event thread once it is ready.
  // Each call gives its own completion.
  void Initialize(std::function<void()> onComplete);
  bool isStarted() const;

  // The data-protection consent handed to the mediation adapter of the
  // secondary ad network; unset until the game says.
  void SetSecondaryNetworkConsent(bool consent);
  std::optional<bool> secondaryNetworkConsent() const;

  // Whether the app should pause while a full-screen ad is shown; the game
  // reads the result as PresentationState::appPaused.
  void SetPauseAppWhileFullScreen(bool pause);
  bool pauseAppWhileFullScreen() const;

  // Reports every call and event; see AdListener for its threads.
  void SetListener(AdListener listener);

  // Answer settings, changeable at any time; they apply to later loads.
  // Setting a rule restarts its failure count.
  void SetFill(FillRule rule);
  void SetUnitFill(const std::string& unit, FillRule rule);
  void SetAnswerDelay(std::chrono::milliseconds min, std::chrono::milliseconds max);
  // Non-empty: refuse every full-screen show with this message; empty: show.
  void SetShowFailure(std::string message);

  // What the test ads look like now (any thread).
  PresentationState Presentation() const;

  // The player's actions on the test ads. Closing the rewarded ad before its
  // countdown ends grants no reward. A click reports that the user is leaving
  // the application but opens nothing.
  void CloseInterstitial();
  void CloseRewardedAd();
  void ClickBanner();        // the newest visible banner
  void ClickInterstitial();  // the interstitial being shown

  // With SdkClock::Manual: moves the SDK's clock on and returns once every
  // answer and event due by then has been delivered (at once when called from
  // a handler). Does nothing with SdkClock::RealTime.
  void AdvanceClock(double seconds);

 private:
  friend class BannerView;
  friend class InterstitialAd;
  friend class RewardedAd;
  std::shared_ptr<detail::SdkCore> core_;
};

}  // namespace ss::ads_sdk
