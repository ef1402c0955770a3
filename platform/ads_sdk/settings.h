// Settings and small value types of the local ads SDK: banner sizes and screen
// positions, the reward a rewarded ad grants, and how the SDK answers loads
// (fill rules, answer delay, seed, clock). The SDK never contacts a network;
// these settings decide every answer it gives.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace ss::ads_sdk {

// Banner size in density-independent pixels. A full-width banner spans the
// screen's width (the renderer decides how wide that is) at the given height.
struct AdSize {
  int width = 320;
  int height = 50;
  bool fullWidth = false;

  static constexpr AdSize Banner() { return {320, 50, false}; }
  static constexpr AdSize SmartBanner() { return {0, 50, true}; }
  static constexpr AdSize MediumRectangle() { return {300, 250, false}; }
  constexpr bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition position);

struct Reward {
  std::string type = "coins";
  double amount = 1;
  bool operator==(const Reward&) const = default;
};

// How loads are answered: always with an ad, never (each load fails with
// `failMessage`), or the first `failures` loads fail and later ones fill.
enum class FillMode { Always, Never, FailThenFill };

struct FillRule {
  FillMode mode = FillMode::Always;
  int failures = 0;
  std::string failMessage = "No fill";

  static FillRule AlwaysFill() { return {}; }
  static FillRule NeverFill(std::string message = "No fill") {
    return {FillMode::Never, 0, std::move(message)};
  }
  static FillRule FailThenFill(int failures, std::string message = "No fill") {
    return {FillMode::FailThenFill, failures, std::move(message)};
  }
};

// Which clock the SDK's delays and the rewarded countdown run on: the wall
// clock, or a clock the game advances (AdsSdk::AdvanceClock) so that a run
// driven frame by frame gets its answers at the same frames every time.
enum class SdkClock { RealTime, Manual };

struct SdkSettings {
  FillRule fill;                                // for every unit without its own rule
  std::map<std::string, FillRule> unitFill;     // rules for single ad units
  std::chrono::milliseconds minAnswerDelay{300};
  std::chrono::milliseconds maxAnswerDelay{800};
  uint64_t seed = 1;                            // picks the delay of each answer
  SdkClock clock = SdkClock::RealTime;
  double rewardedSeconds = 5;                   // countdown before the reward is granted
  // When not empty, every full-screen show is refused with this message (a
  // rewarded ad reports it through onAdFailedToShow).
  std::string showFailure;
  Reward reward;                                // what every rewarded ad grants
};

}  // namespace ss::ads_sdk
