// What the SDK reports to an optional listener: every call the game makes and
// every event the SDK delivers, with the ad unit and the request's keywords
// and extras, so the game's trace can record ad traffic.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ss::ads_sdk {

enum class RecordKind { Call, Event };

struct AdRecord {
  RecordKind kind = RecordKind::Call;
  // "sdk", "banner", "interstitial" or "rewarded".
  std::string format;
  // Calls: "start", "set_consent", "set_pause_app", "create", "load", "show",
  // "hide", "destroy", and the user's "close" and "click" on a shown ad.
  // Events: "started", "loaded", "failed_to_load", "opening", "closed",
  // "leaving_application", "failed_to_show", "earned_reward".
  std::string name;
  std::string unit;
  // The request of a "load" call; for an ad's events, the request that loaded it.
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
  // A failure message, a flag value, a banner's placement, a reward.
  std::string detail;
};

// Calls are reported on the calling thread before the call acts, events on the
// SDK's event thread just before their handlers run; so a listener shared with
// other threads must lock. It must not call back into the SDK.
using AdListener = std::function<void(const AdRecord&)>;

}  // namespace ss::ads_sdk
