// AdService: the few ad calls the shell makes (start the ads, hide the banner,
// show an interstitial). Until the ad manager is wired in, a stand-in answers:
// it logs each call, records it in the trace as {"event": "ad", "call": ...}
// and reports the ads as started as soon as they are asked to start.
#pragma once

#include <string>
#include <vector>

namespace ss {

struct AdService {
  // The ad manager's `initialized`: set once the ads have started in this run.
  static bool initialized();
  static void InitializeAds();
  static void ShowInterstitial();
  static void ShowBanner();
  static void HideBanner();

  // The calls made in this run, oldest first (tests read them).
  static const std::vector<std::string>& calls();
  // A new run of the game: nothing started, nothing called. Process start does this
  // by itself; tests that stand for a restart call it.
  static void ResetForNewRun();
};

}  // namespace ss
