// Showing the ads and passing the player's taps on them to the SDK.
#include "ads/ad_overlay.h"

#include <cmath>
#include <string>

#include "ads/mob_ads_network.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace ss {
namespace {

// Each frame, this code turns the SDK's presentation state into visible objects and pointer
// releases into SDK calls. Update handles the taps first, against the layout left by the previous
// frame, then takes one snapshot of the state and drives the banner, interstitial and rewarded
// objects from it. Scene references may be unset, so the helpers skip null.
constexpr float kBannerHeight = 0.6f;  // world units; 50 dp of the smart banner

void Show(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

void SetText(UIText* t, const std::string& text) {
  if (t) t->text = text;
}

// A release of the pointer this frame on a button that is on screen.
bool Tapped(UIButton* button, const Camera* cam) {
  if (!button || !cam || !button->object()->activeInHierarchy()) return false;
  const Input& in = engine().input;
  if (!in.RawUp()) return false;
  Vec3 p = cam->ScreenToWorldPoint(in.mousePosition());
  // The button's own depth replaces that of the converted point, so the bounds test depends on x
  // and y alone.
  p.z = button->object()->position().z;
  return button->bounds().Contains(p);
}

}  // namespace

void AdOverlay::Update() {
  MobAdsNetwork* ads = MobAdsNetwork::instance;
  AdsRuntime* runtime = ads ? ads->runtime() : nullptr;
  if (!runtime) {
    engine().input.SetCaptured(false);
    Camera::bandAbove = Camera::bandBelow = 0;
    Show(banner, false);
    Show(interstitial, false);
    Show(rewarded, false);
    return;
  }
  ads_sdk::AdsSdk& sdk = runtime->sdk();
  const Camera* cam = engine().mainCamera();

  // Taps on what the player saw: the ads as they were drawn last frame.
  if (Tapped(interstitialClose, cam))
    sdk.CloseInterstitial();
  else if (Tapped(interstitialCard, cam))
    sdk.ClickInterstitial();
  if (Tapped(rewardedClose, cam)) sdk.CloseRewardedAd();
  if (banner && Tapped(banner->GetComponent<UIButton>(), cam)) sdk.ClickBanner();

  float halfWidth = cam ? cam->halfWidth() : 4.8f, halfHeight = cam ? cam->halfHeight() : 3.2f;
  if (cam) {
    Vec3 c = cam->object()->position();
    object()->SetPosition({c.x, c.y, 0});
  }

  ads_sdk::PresentationState state = sdk.Presentation();
  // A full-screen ad takes the pointer from the scene underneath, as the real one would.
  engine().input.SetCaptured(state.interstitial.has_value() || state.rewarded.has_value());
  // The banner stands beside the view, in a band the window keeps for it (the
  // window's border, or room the view makes), never over the game; under a
  // full-screen ad it is not drawn, its band kept.
  Camera::bandAbove = Camera::bandBelow = 0;
  const bool fullScreen = state.interstitial.has_value() || state.rewarded.has_value();
  Show(banner, !state.banners.empty() && !fullScreen);
  if (!state.banners.empty() && banner) {
    const ads_sdk::BannerPresentation& shown = state.banners.back();
    float width = shown.size.fullWidth ? 2 * halfWidth
                                       : kBannerHeight * static_cast<float>(shown.size.width) / shown.size.height;
    const float above = halfHeight + kBannerHeight / 2, below = -above;
    float x = 0, y = 0;
    switch (shown.position) {
      case ads_sdk::AdPosition::Top: y = above; break;
      case ads_sdk::AdPosition::Bottom: y = below; break;
      case ads_sdk::AdPosition::TopLeft: x = -halfWidth + width / 2; y = above; break;
      case ads_sdk::AdPosition::TopRight: x = halfWidth - width / 2; y = above; break;
      case ads_sdk::AdPosition::BottomLeft: x = -halfWidth + width / 2; y = below; break;
      case ads_sdk::AdPosition::BottomRight: x = halfWidth - width / 2; y = below; break;
      case ads_sdk::AdPosition::Center: y = above; break;  // (no band in the middle: above the view too)
    }
    (y > 0 ? Camera::bandAbove : Camera::bandBelow) = kBannerHeight;
    banner->SetLocalPosition({x, y, 0});
    if (auto* image = banner->GetComponent<FillImage>()) image->size = {width, kBannerHeight};
    if (auto* button = banner->GetComponent<UIButton>()) button->size = {width, kBannerHeight};
  }

  Show(interstitial, state.interstitial.has_value());

  Show(rewarded, state.rewarded.has_value());
  if (state.rewarded) {
    int seconds = static_cast<int>(std::ceil(state.rewarded->secondsLeft));
    SetText(rewardedCountdown, std::to_string(seconds));
    SetText(rewardedUnit, i18n::FillPattern(unitLabel_.get(), state.rewarded->unit));
  }
}

}  // namespace ss
