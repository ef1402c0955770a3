// GoToNextSceneScript: a button that plays a particle burst, closes the curtain
// and loads a named scene a second later. The first click counts.
#pragma once

#include <string>

#include "platform/particles/particle_effect.h"
#include "platform/routine/routine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class GoToNextSceneScript : public Behaviour {
  SS_SCRIPT(GoToNextSceneScript)
 public:
  std::string sceneName;
  Ref<ParticleEffect> hit;

  void Start() override;  // registers GoToNextScene on the button
  void GoToNextScene();

  void Fields(FieldVisitor& v) override {
    v.Public("sceneName", sceneName);
    v.Public("hit", hit);
    v.Private("stop", stop);
  }

 private:
  Routine CloseAndLoad();
  bool stop = false;
};

}  // namespace ss
