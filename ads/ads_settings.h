// AdsSettings: what the ad manager is set up with before it starts: the ad
// units it uses unless its scene says otherwise, and how our local SDK answers
// (fill, answer delay, clock). Defaults are the SDK's own test units; nothing
// here names a real ad account. Tests and the host change Current() before the
// first manager wakes.
#pragma once

#include <string>
#include <vector>

#include "platform/ads_sdk/settings.h"

namespace ss {

// Which clock the SDK's answer delays and the rewarded countdown run on.
enum class AdsClock {
  // The frame loop moves the SDK's clock on by each frame's real time: answers
  // land on the same frames in every fixed-step run, and still after a
  // realistic delay in the window.
  Frame,
  // The wall clock; answers arrive whenever they are due, between frames.
  Wall,
};

struct AdUnits {
  std::string banner = "test/banner";
  std::string rewarded = "test/rewarded";
  std::vector<std::string> interstitials = {"test/interstitial-a", "test/interstitial-b",
                                            "test/interstitial-c"};
};

struct AdsSettings {
  AdUnits units;
  AdsClock clock = AdsClock::Frame;
  // Fill rules, delays, seed, rewarded countdown and show failures. Its own
  // `clock` field is set from `clock` above.
  ads_sdk::SdkSettings sdk;

  // The settings the next ad manager starts with.
  static AdsSettings& Current();
  // Back to the defaults (tests).
  static void Reset() { Current() = AdsSettings{}; }
};

// The SDK's test switches as a tester writes them (command line, environment).
// Each returns an empty string when it understood the text, else what is wrong.
// How every load is answered: "always", "never" (no fill), or "fail:N" (the
// first N loads of the run fail, later ones fill).
std::string ParseAdFill(const std::string& text, ads_sdk::FillRule* out);
// Whether full-screen ads can be shown: "ok", or "fail" (every show is refused
// with kAdShowFailure; `showFailure` becomes empty or that message).
std::string ParseAdShow(const std::string& text, std::string* showFailure);
inline constexpr const char* kAdShowFailure = "Showing ads is switched off for this run";

}  // namespace ss
