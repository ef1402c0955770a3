// What the ads tests share: a game on a scripted SDK (settings chosen before
// the first manager wakes), and readers of the ad records in the trace.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_settings.h"
#include "ads/mob_ads_network.h"
#include "app/game_driver.h"

namespace ss::ads_testing {

// A run of the game whose SDK answers by `settings` (on the frame clock
// unless they say otherwise).
struct AdsGame {
  explicit AdsGame(const std::optional<std::filesystem::path>& dataDir = std::nullopt,
                   AdsSettings settings = {})
      : d(dataDir) {
    AdsSettings::Current() = std::move(settings);
  }
  ~AdsGame() { AdsSettings::Reset(); }

  MobAdsNetwork* ads() const { return MobAdsNetwork::instance; }
  ads_sdk::AdsSdk& sdk() const { return ads()->runtime()->sdk(); }
  // Loads `scene` and runs its first frame, so that its scripts have started.
  void Open(const std::string& scene) {
    ASSERT_TRUE(d.LoadScene(scene)) << scene;
    d.Step();
  }
  // Steps until `text` has been logged `times` times in this run.
  bool StepUntilLogged(const std::string& text, int times = 1, int maxFrames = 600);

  GameDriver d;
};

// The trace's ad records of one format ("sdk", "banner", "interstitial",
// "rewarded"; empty: all), optionally only the call or the event `name`.
inline std::vector<nlohmann::json> AdRecords(const GameDriver& d, const std::string& format = "",
                                             const std::string& name = "") {
  std::vector<nlohmann::json> out;
  for (auto& r : d.trace()) {
    if (r["event"] != "ad") continue;
    if (!format.empty() && r.value("format", "") != format) continue;
    std::string what = r.contains("call") ? r.value("call", "") : r.value("sdk_event", "");
    if (!name.empty() && what != name) continue;
    out.push_back(r);
  }
  return out;
}

inline int CountAd(const GameDriver& d, const std::string& format, const std::string& name) {
  return static_cast<int>(AdRecords(d, format, name).size());
}

// The units of the "load" calls of a format, in order.
inline std::vector<std::string> LoadedUnits(const GameDriver& d, const std::string& format) {
  std::vector<std::string> units;
  for (auto& r : AdRecords(d, format, "load")) units.push_back(r["unit"]);
  return units;
}

inline int CountLogged(const std::string& text) {
  int n = 0;
  for (auto& line : Logs().lines()) n += line.text == text;
  return n;
}

inline bool AdsGame::StepUntilLogged(const std::string& text, int times, int maxFrames) {
  return d.StepUntil([&] { return CountLogged(text) >= times; }, maxFrames);
}

}  // namespace ss::ads_testing
