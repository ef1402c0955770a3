// AdOverlay: draws what the SDK's test ads look like right now, from the SDK's
// presentation state: the banner strip, the full-screen interstitial with its
// close cross, and the rewarded ad with its countdown. It lives with the ad
// manager across scenes, follows the camera and passes the player's taps on
// the ads back to the SDK.
//
// The banner is drawn on the "Banner" layer, beside the view: in the window's
// border band, or in room the view makes for it (Camera::bandAbove), so it
// never covers what the child plays with.
//
// The game stands still under a full-screen ad (the ad manager pauses it while
// the SDK asks for that); the overlay goes on, and draws on the "Ads" layer
// above everything the game draws, its screen fader included.
#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/widgets.h"

namespace ss {

class AdOverlay : public Behaviour {
  SS_SCRIPT(AdOverlay)
 public:
  Ref<SceneObject> banner;          // FillImage + UIButton (a tap is a click)
  Ref<UIText> bannerUnit;
  Ref<SceneObject> interstitial;
  Ref<UIButton> interstitialCard;   // a tap on the card is a click on the ad
  Ref<UIButton> interstitialClose;
  Ref<UIText> interstitialUnit;
  Ref<SceneObject> rewarded;
  Ref<UIButton> rewardedClose;      // closing early earns nothing
  Ref<UIText> rewardedCountdown;
  Ref<UIText> rewardedUnit;

  void Update() override;
  bool RunsWhilePaused() const override { return true; }

  void Fields(FieldVisitor& v) override {
    v.Public("banner", banner);
    v.Public("bannerUnit", bannerUnit);
    v.Public("interstitial", interstitial);
    v.Public("interstitialCard", interstitialCard);
    v.Public("interstitialClose", interstitialClose);
    v.Public("interstitialUnit", interstitialUnit);
    v.Public("rewarded", rewarded);
    v.Public("rewardedClose", rewardedClose);
    v.Public("rewardedCountdown", rewardedCountdown);
    v.Public("rewardedUnit", rewardedUnit);
  }
};

}  // namespace ss
