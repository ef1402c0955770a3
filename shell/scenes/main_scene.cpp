// Menu start, the ads start and the play button.
#include "shell/scenes/main_scene.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "shell/services/ad_service.h"
#include "shell/services/sound_manager.h"
#include "shell/navigation/splash_controller.h"

namespace ss {

// Sets up the menu: replaces the kept music player, then shows the privacy popup or starts the
// ads, depending on a stored value. The play button closes the curtain and loads a scene one
// second later; the flag read in Start picks which.
void MainScene::Start() {
  instance = this;
  // The player kept from an earlier visit goes; this scene's own player starts over.
  if (SceneObject* old = bgMusicInstance) engine().world.Destroy(old);
  if (engine().prefs.GetInt("FirstTimeGamePlay") != 0) {
    Log("2nd Time Play");
    ShowAd();
  } else {
    Log("1st Time Play");
    if (privacyPolicyPopup) privacyPolicyPopup->SetActive(true);
  }
  // Static, so the next menu's Start can still find this player and destroy it before keeping its
  // own.
  bgMusicInstance = bgMusic;
  if (bgMusic) engine().KeepAcrossScenes(bgMusic);
  isOpenningScenePlayed = engine().prefs.GetInt("isOpenningScenePlayed");
}

// Starts the ads, and records nothing: consent to personalised ads is the player's
// own answer (the consent panel), never taken for given. Without it ("ConsentSet"
// missing or 0) every request asks for non-personalised ads.
void MainScene::ShowAd() {
  if (AdService::initialized()) return;
  AdService::InitializeAds();
}

void MainScene::GoToNextScene() {
  if (stop) return;
  // Nothing here clears it, so a second press can't start a second load.
  stop = true;
  if (SoundManager* s = SoundManager::instance) s->PlayEffect(s->buttonClick);
  engine().PrepareScene(isOpenningScenePlayed != 0 ? "3.MapScene" : "2.OpenningScene");
  StartRoutine(this, CloseAndLoad());
}

Routine MainScene::CloseAndLoad() {
  if (SplashController* c = SplashController::instance) c->CloseSplash();
  co_await WaitRealSeconds(1.f);
  // Must make the same choice as the PrepareScene call, or the wrong scene would have been
  // prepared.
  engine().LoadScene(isOpenningScenePlayed != 0 ? "3.MapScene" : "2.OpenningScene");
}

std::function<void()> MainScene::ButtonHandler(const std::string& method) {
  if (method == "GoToNextScene") return CallOn(this, &MainScene::GoToNextScene);
  if (method == "ShowAd") return CallOn(this, &MainScene::ShowAd);
  return {};
}

}  // namespace ss
