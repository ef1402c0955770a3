// The loading bar, its percentage and the scene table.
#include "shell/navigation/loading_scene.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/i18n/translator.h"
#include "shell/navigation/screen_fader.h"

namespace ss {

// Fills the loading bar over successive updates, then loads one entry of the scene table.
// LoadScene stores the index in the static SceneNumber before opening the loading screen, so the
// component that starts there can read it. Start prepares the target scene early, Update moves the
// bar, and the first update that finds it already full starts the fade and calls goToNextScene.
const std::array<const char*, 13> LoadingScene::kScenes = {
    "1.MainMenu",     "2.OpenningScene", "3.MapScene",    "4.PavlovaCakeMaking_1", "5.SweetMochi_1",
    "6.GulabJamun_1", "7.Baklava_1",     "8.CremeBrulee_1", "9.ApplePie_1",        "4.PavlovaCakeMaking_2",
    "5.SweetMochi_2", "6.GulabJamun_2",  "7.Baklava_2"};

void LoadingScene::Start() {
  if (LoadingBar) LoadingBar->SetFillAmount(0);
  barFilled = false;
  LoadingTime = 0.6f;
  interstitialLoaded = false;
  if (SceneNumber >= 0 && SceneNumber < static_cast<int>(kScenes.size())) engine().PrepareScene(kScenes[SceneNumber]);
}

void LoadingScene::Update() {
  if (!LoadingBar) return;
  float fill = LoadingBar->fillAmount();
  if (fill < 1) {
    // Scaling by deltaTime keeps the speed independent of the frame rate: at 0.6 per second, a
    // 0.02 s frame adds 0.012.
    LoadingBar->SetFillAmount(fill + LoadingTime * engine().clock.deltaTime);
    fill = LoadingBar->fillAmount();
    if (fill * 100 >= 20 && !interstitialLoaded) {
      // The ad itself is shown elsewhere; here only the mark is noted.
      if (SceneNumber == 2 || SceneNumber == 4 || SceneNumber == 6) {
        Log("MobAdsNetwork: interstitial shown");
        interstitialLoaded = true;
      }
    }
  } else if (!barFilled) {
    // Latched so that later updates with a full bar don't request the fade and load again.
    barFilled = true;
    if (ScreenFader* f = ScreenFader::instance) f->sceneLoaded(1);
    goToNextScene();
  }
  if (percentageText) percentageText->text = i18n::FillPattern(percentagePattern.get(), std::to_string(std::lround(fill * 100)));
}

void LoadingScene::LoadScene(int sceneNumber) {
  SceneNumber = sceneNumber;
  engine().LoadScene("LoadingScene");
}

void LoadingScene::goToNextScene() {
  Log(".....................Loading The Desired Scene.....................");
  // An index outside 0 to 12 loads nothing.
  if (SceneNumber >= 0 && SceneNumber < static_cast<int>(kScenes.size())) engine().LoadScene(kScenes[SceneNumber]);
}

}  // namespace ss
