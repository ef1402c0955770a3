// Click, burst, curtain, wait in real time, load.
#include "shell/navigation/go_to_next_scene_script.h"

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"
#include "platform/ui/button_call.h"
#include "shell/services/sound_manager.h"
#include "shell/navigation/splash_controller.h"

namespace ss {

void GoToNextSceneScript::Start() {
  if (auto* b = object()->GetComponent<UIButton>()) b->AddListener(CallOn(this, &GoToNextSceneScript::GoToNextScene));
}

void GoToNextSceneScript::GoToNextScene() {
  if (stop) return;
  stop = true;
  if (SoundManager* s = SoundManager::instance) s->PlayEffect(s->buttonClick);
  if (hit) hit->Play();
  engine().PrepareScene(sceneName);  // its pictures get ready while the curtain closes
  StartRoutine(this, CloseAndLoad());
}

Routine GoToNextSceneScript::CloseAndLoad() {
  if (SplashController* c = SplashController::instance) c->CloseSplash();
  co_await WaitRealSeconds(1.f);
  engine().LoadScene(sceneName);
}

}  // namespace ss
