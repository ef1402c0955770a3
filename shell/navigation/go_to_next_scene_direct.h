// GoToNextSceneDirect: a button that fades the screen out and loads a named scene.
// The first click counts; later clicks are ignored.
#pragma once

#include <string>

#include "platform/routine/routine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class GoToNextSceneDirect : public Behaviour {
  SS_SCRIPT(GoToNextSceneDirect)
 public:
  std::string nextSceneName;

  void Start() override;  // registers GoToNextScene on the button
  void GoToNextScene();

  void Fields(FieldVisitor& v) override {
    v.Public("nextSceneName", nextSceneName);
    v.Private("stop", stop);
  }

 private:
  Routine FadeOutAndLoad();
  bool stop = false;
};

}  // namespace ss
