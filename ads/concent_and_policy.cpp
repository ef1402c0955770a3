// The consent question, its answers and the privacy text.
#include "ads/concent_and_policy.h"

#include "ads/mob_ads_network.h"
#include "platform/engine/engine.h"

namespace ss {
namespace {

void StartAds() {
  if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->InitializeAds();
}

}  // namespace

void ConcentAndPolicy::Start() {
  // Any answer, given on any earlier run, settles the question.
  if (engine().prefs.HasKey("ConsentSet")) {
    StartAds();
    if (consentPanel) consentPanel->SetActive(false);
  } else if (consentPanel) {
    consentPanel->SetActive(true);  // the ads wait for the answer
  }
}

void ConcentAndPolicy::Answer(int consent) {
  engine().prefs.SetInt("ConsentSet", consent);
  if (consentPanel) consentPanel->SetActive(false);
  StartAds();
}

void ConcentAndPolicy::Accept() { Answer(1); }
void ConcentAndPolicy::Decline() { Answer(0); }

void ConcentAndPolicy::ShowPrivacy() {
  if (privacyPanel) privacyPanel->SetActive(true);
}

void ConcentAndPolicy::PrivacyOkay() {
  if (privacyPanel) privacyPanel->SetActive(false);
}

std::function<void()> ConcentAndPolicy::ButtonHandler(const std::string& method) {
  if (method == "Accept") return CallOn(this, &ConcentAndPolicy::Accept);
  if (method == "Decline") return CallOn(this, &ConcentAndPolicy::Decline);
  if (method == "ShowPrivacy") return CallOn(this, &ConcentAndPolicy::ShowPrivacy);
  if (method == "PrivacyOkay") return CallOn(this, &ConcentAndPolicy::PrivacyOkay);
  return {};
}

}  // namespace ss
