// MyLoadingScene: a loading overlay inside a scene. The scene's real content
// stays hidden until the overlay's bar has reached fillingLimit (about
// fillingLimit / 0.6 seconds).
#pragma once

#include "platform/render/camera.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/widgets.h"

namespace ss {

class MyLoadingScene : public Behaviour {
  SS_SCRIPT(MyLoadingScene)
 public:
  Ref<SceneObject> loadingScene;
  Ref<SceneObject> game;
  Ref<FillImage> LoadingBar;
  float fillingLimit = 1;
  Ref<Camera> camera;

  void Start() override;
  void Update() override;

  void Fields(FieldVisitor& v) override {
    v.Public("loadingScene", loadingScene);
    v.Public("game", game);
    v.Public("LoadingBar", LoadingBar);
    v.Public("fillingLimit", fillingLimit);
    v.Public("camera", camera);
    v.Private("LoadingTime", LoadingTime);
    v.Private("isAllowed", isAllowed);
  }

 private:
  float LoadingTime = 0.6f;
  bool isAllowed = true;
};

}  // namespace ss
