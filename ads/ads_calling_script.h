// AdsCallingScript: the ad test panel. Its buttons call straight through to
// the ad manager; two texts count the rewarded ads that paid out and those
// that could not be shown.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/widgets.h"
#include "platform/ui/button_call.h"

namespace ss {

class AdsCallingScript : public Behaviour, public ButtonCallTarget {
  SS_SCRIPT(AdsCallingScript)
 public:
  int success = 0;
  int fails = 0;
  Ref<UIText> successCount;
  Ref<UIText> failCOunt;

  void InitializeAds();
  void ShowIntersitial();
  void ShowBanner();
  void HideBanner();
  void ShowRewardedAd();
  void RewardSuccessfull();
  void RewardFailed();
  std::function<void()> ButtonHandler(const std::string& method) override;

  void Fields(FieldVisitor& v) override {
    v.Public("success", success);
    v.Public("fails", fails);
    v.Public("successCount", successCount);
    v.Public("failCOunt", failCOunt);
  }
};

}  // namespace ss
