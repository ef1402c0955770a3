// Opening and closing the popup, and the first run's end.
#include "shell/scenes/privacy_policy.h"

#include "platform/engine/engine.h"
#include "shell/scenes/main_scene.h"

namespace ss {

// Opens and closes the popup by switching its own object and the listed buttons in opposite
// directions; ButtonHandler maps the two method names to these calls and returns an empty function
// for other names.
void PrivacyPolicy::OnEnablePolicy() {
  for (auto& b : arrayOfButtonsToHide)
    if (b) b->SetActive(false);
  object()->SetActive(true);
}

void PrivacyPolicy::OnDisablePolicy() {
  for (auto& b : arrayOfButtonsToHide)
    if (b) b->SetActive(true);
  // The mark is set even when there is no MainScene to call, so later closes skip this block.
  if (engine().prefs.GetInt("FirstTimeGamePlay") == 0) {
    if (MainScene* menu = MainScene::instance) menu->ShowAd();
    engine().prefs.SetInt("FirstTimeGamePlay", 1);
  }
  object()->SetActive(false);
}

std::function<void()> PrivacyPolicy::ButtonHandler(const std::string& method) {
  if (method == "OnEnablePolicy") return CallOn(this, &PrivacyPolicy::OnEnablePolicy);
  if (method == "OnDisablePolicy") return CallOn(this, &PrivacyPolicy::OnDisablePolicy);
  return {};
}

}  // namespace ss
