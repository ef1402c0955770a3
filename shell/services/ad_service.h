// AdService: the few ad calls the shell makes (start the ads, hide the banner,
// show an interstitial), passed to the ad manager. The ads start when the SDK
// answers, a fraction of a second after InitializeAds; the trace records what
// the SDK is asked and answers ({"event": "ad", "call"|"sdk_event": ...}).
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
  // A new run of the game: nothing called yet. (The ads of the old run went with
  // its manager.) Process start does this by itself; tests that stand for a
  // restart call it.
  static void ResetForNewRun();
};

}  // namespace ss
