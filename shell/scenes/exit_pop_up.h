// ExitPopUp: the menu's exit question, opened by the back key (unless the
// privacy page is up). "Yes" quits the game; "no" brings the menu buttons back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/button_call.h"

namespace ss {

class ExitPopUp : public Behaviour, public ButtonCallTarget {
  SS_SCRIPT(ExitPopUp)
 public:
  Ref<SceneObject> ExitPopBg;
  Ref<SceneObject> blackTexture;
  std::vector<Ref<SceneObject>> arrayOfButtonsToHide;
  Ref<SceneObject> pp_Page;
  Ref<AudioSource> buttonAudioSource;
  SoundClipRef buttonClickSound;

  void Start() override;
  void Update() override;
  void YesButton();
  void NoButton();
  std::function<void()> ButtonHandler(const std::string& method) override;

  void Fields(FieldVisitor& v) override {
    v.Public("ExitPopBg", ExitPopBg);
    v.Public("blackTexture", blackTexture);
    v.Public("arrayOfButtonsToHide", arrayOfButtonsToHide);
    v.Public("pp_Page", pp_Page);
    v.Public("buttonAudioSource", buttonAudioSource);
    v.Public("buttonClickSound", buttonClickSound);
    v.Private("pressFromBefore", pressFromBefore);
  }

 private:
  void PlayClick();
  // The back key was already down when the menu started: that press is not ours.
  bool pressFromBefore = false;
};

}  // namespace ss
