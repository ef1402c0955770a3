// The shell's ad calls, answered by the ad manager (MobAdsNetwork::instance).
// A scene without the manager has nobody to answer: its calls are only recorded.
#include "shell/services/ad_service.h"

#include "ads/mob_ads_network.h"

namespace ss {
namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

MobAdsNetwork* Manager() { return MobAdsNetwork::instance; }

}  // namespace

bool AdService::initialized() {
  MobAdsNetwork* ads = Manager();
  return ads && ads->initialized;
}

void AdService::InitializeAds() {
  Calls().push_back("InitializeAds");
  if (MobAdsNetwork* ads = Manager()) ads->InitializeAds();
}

void AdService::ShowInterstitial() {
  Calls().push_back("ShowInterstitial");
  if (MobAdsNetwork* ads = Manager()) ads->ShowInterstitial();
}

void AdService::ShowBanner() {
  Calls().push_back("showBanner");
  if (MobAdsNetwork* ads = Manager()) ads->showBanner();
}

void AdService::HideBanner() {
  Calls().push_back("HideBanner");
  if (MobAdsNetwork* ads = Manager()) ads->HideBanner();
}

const std::vector<std::string>& AdService::calls() { return Calls(); }
void AdService::ResetForNewRun() { Calls().clear(); }

}  // namespace ss
