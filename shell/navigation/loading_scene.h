// LoadingScene: the loading screen. Its bar fills in about 1.67 s, showing
// "Loading: N%", then the screen fades out and the scene of table entry
// SceneNumber is loaded. Only entry 0 (the menu) is ever asked for.
#pragma once

#include <array>
#include <string>

#include "platform/i18n/translator.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/widgets.h"

namespace ss {

class LoadingScene : public Behaviour {
  SS_SCRIPT(LoadingScene)
 public:
  static inline int SceneNumber = 0;
  static const std::array<const char*, 13> kScenes;  // the scene table, entry 0 the menu

  Ref<FillImage> LoadingBar;
  Ref<UIText> percentageText;

  void Start() override;
  void Update() override;
  static void LoadScene(int sceneNumber);
  void goToNextScene();

  void Fields(FieldVisitor& v) override {
    v.Public("LoadingBar", LoadingBar);
    v.Private("LoadingTime", LoadingTime);
    v.Private("barFilled", barFilled);
    v.Public("percentageText", percentageText);
    v.Private("interstitialLoaded", interstitialLoaded);
  }

 private:
  float LoadingTime = 0.6f;
  bool barFilled = false;
  bool interstitialLoaded = false;
  i18n::CachedTranslation percentagePattern{"Loading: %d%%"};
};

}  // namespace ss
