// Click, fade out, wait in real time, load.
#include "shell/navigation/go_to_next_scene_direct.h"

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"
#include "platform/ui/button_call.h"
#include "shell/navigation/screen_fader.h"
#include "shell/services/sound_manager.h"

namespace ss {

void GoToNextSceneDirect::Start() {
  if (auto* b = object()->GetComponent<UIButton>()) b->AddListener(CallOn(this, &GoToNextSceneDirect::GoToNextScene));
}

void GoToNextSceneDirect::GoToNextScene() {
  if (stop) return;
  stop = true;
  if (SoundManager* s = SoundManager::instance) s->PlayEffect(s->buttonClick);
  engine().PrepareScene(nextSceneName);  // its pictures get ready while the screen fades
  StartRoutine(this, FadeOutAndLoad());
}

Routine GoToNextSceneDirect::FadeOutAndLoad() {
  // The wait is the fader's speed in seconds: always longer than a full fade-out.
  float wait = 0.8f;
  if (ScreenFader* f = ScreenFader::instance) {
    f->sceneLoaded(1);
    wait = f->FadingSpeed;
  }
  co_await WaitRealSeconds(wait);
  engine().LoadScene(nextSceneName);
}

}  // namespace ss
