// The overlay's bar, then the content.
#include "shell/navigation/my_loading_scene.h"

#include "platform/engine/engine.h"

namespace ss {

// Shows the overlay and hides the content, then swaps them once the bar reaches fillingLimit; a
// limit of 0.9 takes about 1.5 seconds. Clearing isAllowed at the swap makes later Updates return
// at once.
void MyLoadingScene::Start() {
  if (camera) camera->aspect = 1.5f;
  if (loadingScene) loadingScene->SetActive(true);
  if (game) game->SetActive(false);
  if (LoadingBar) LoadingBar->SetFillAmount(0);
  LoadingTime = 0.6f;
}

void MyLoadingScene::Update() {
  if (!isAllowed || !LoadingBar) return;
  float fill = LoadingBar->fillAmount();
  if (fill < fillingLimit) {
    LoadingBar->SetFillAmount(fill + 0.6f * engine().clock.deltaTime);
  } else {
    isAllowed = false;
    if (loadingScene) loadingScene->SetActive(false);
    if (game) game->SetActive(true);
  }
}

}  // namespace ss
