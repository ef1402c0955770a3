// MainScene: the main menu. It starts the background music (one player that
// lives on through the story, the map and the levels until the menu comes back),
// shows the privacy popup on the very first run or starts the ads, and its play
// button leads to the opening story until it has been seen, then to the map.
#pragma once

#include <functional>
#include <string>

#include "platform/routine/routine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/button_call.h"

namespace ss {

class MainScene : public Behaviour, public ButtonCallTarget {
  SS_SCRIPT(MainScene)
 public:
  static inline Ref<MainScene> instance;
  Ref<SceneObject> bgMusic;
  static inline Ref<SceneObject> bgMusicInstance;
  static inline int isOpenningScenePlayed = 0;
  Ref<SceneObject> privacyPolicyPopup;

  void Start() override;
  void ShowAd();
  void GoToNextScene();  // the play button
  std::function<void()> ButtonHandler(const std::string& method) override;

  void Fields(FieldVisitor& v) override {
    v.Public("bgMusic", bgMusic);
    v.Private("bgMusicInstance", bgMusicInstance);
    v.Private("stop", stop);
    v.Private("isOpenningScenePlayed", isOpenningScenePlayed);
    v.Public("privacyPolicyPopup", privacyPolicyPopup);
  }

 private:
  Routine CloseAndLoad();
  bool stop = false;
};

}  // namespace ss
