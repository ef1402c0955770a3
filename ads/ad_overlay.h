// AdOverlay: draws the ads the SDK shows right now, from its presentation
// state: the game's own house ads (a banner strip and a full-screen
// interstitial with its close cross, showing another recipe of the game; their
// art and texts are in the scene, assets/scenes/shared/ads.json) and the test
// rewarded ad with its countdown. A tap on an ad is a click for the SDK; nothing
// is opened outside the game. It lives with the ad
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

#include "platform/i18n/translator.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/widgets.h"

namespace ss {

class AdOverlay : public Behaviour {
  SS_SCRIPT(AdOverlay)
 public:
  Ref<SceneObject> banner;          // FillImage + UIButton (a tap is a click)
  Ref<SceneObject> interstitial;
  Ref<UIButton> interstitialCard;   // a tap on the card is a click on the ad
  Ref<UIButton> interstitialClose;
  Ref<SceneObject> rewarded;
  Ref<UIButton> rewardedClose;      // closing early earns nothing
  Ref<UIText> rewardedCountdown;
  Ref<UIText> rewardedUnit;

  void Update() override;
  bool RunsWhilePaused() const override { return true; }

  void Fields(FieldVisitor& v) override {
    v.Public("banner", banner);
    v.Public("interstitial", interstitial);
    v.Public("interstitialCard", interstitialCard);
    v.Public("interstitialClose", interstitialClose);
    v.Public("rewarded", rewarded);
    v.Public("rewardedClose", rewardedClose);
    v.Public("rewardedCountdown", rewardedCountdown);
    v.Public("rewardedUnit", rewardedUnit);
  }

 private:
  i18n::CachedTranslation unitLabel_{"ad unit %s"};
};

}  // namespace ss
