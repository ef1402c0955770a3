// The recording stand-in for the ad manager.
#include "shell/ad_service.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace ss {
namespace {

// Keeps one run's ad calls in a single shared state. The three show and hide requests do nothing
// but pass through Record, which appends to the list, logs and emits a trace event; InitializeAds
// also sets the flag.
struct RunState {
  bool initialized = false;
  std::vector<std::string> calls;
};

RunState& State() {
  static RunState s;
  return s;
}

void Record(const std::string& call) {
  State().calls.push_back(call);
  Log("Ads (stand-in): " + call);
  engine().trace.Emit("ad", {{"call", call}});
}

}  // namespace

bool AdService::initialized() { return State().initialized; }

void AdService::InitializeAds() {
  Record("InitializeAds");
  State().initialized = true;  // the stand-in's start completes at once
}

void AdService::ShowInterstitial() { Record("ShowInterstitial"); }
void AdService::ShowBanner() { Record("showBanner"); }
void AdService::HideBanner() { Record("HideBanner"); }

// Refers to the live list, which later calls lengthen and ResetForNewRun empties.
const std::vector<std::string>& AdService::calls() { return State().calls; }
void AdService::ResetForNewRun() { State() = RunState{}; }

}  // namespace ss
