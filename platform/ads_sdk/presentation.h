// What the built-in test ads look like right now, for the game's renderer:
// which banners are visible and where, and which full-screen ad (if any) is
// showing with the rewarded ad's countdown. A snapshot, taken thread-safely.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/settings.h"

namespace ss::ads_sdk {

struct BannerPresentation {
  std::string unit;
  AdSize size;
  AdPosition position = AdPosition::Top;
};

struct InterstitialPresentation {
  std::string unit;
};

struct RewardedPresentation {
  std::string unit;
  double secondsLeft = 0;  // counts down to 0, then the reward is granted
  Reward reward;
};

struct PresentationState {
  std::vector<BannerPresentation> banners;  // visible banners, oldest first
  std::optional<InterstitialPresentation> interstitial;
  std::optional<RewardedPresentation> rewarded;
  // The pause option is on and a full-screen ad is showing: the game should
  // hold its own time and sound until this clears.
  bool appPaused = false;

  bool fullScreenShowing() const { return interstitial.has_value() || rewarded.has_value(); }
};

}  // namespace ss::ads_sdk
