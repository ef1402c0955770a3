// FadeInWhilePlaying: scene dressing. The sprite on this object grows more opaque
// while a particle effect is emitting, so what a stream pours (flour on the tray)
// stays behind after the particles have fallen.
#pragma once

#include "platform/particles/particle_effect.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class FadeInWhilePlaying : public Behaviour {
  SS_SCRIPT(FadeInWhilePlaying)
 public:
  Ref<ParticleEffect> source;
  float seconds = 3;        // emitting time from transparent to `targetAlpha`
  float targetAlpha = 1;

  void Update() override;
  void Fields(FieldVisitor& v) override {
    v.Public("source", source);
    v.Public("seconds", seconds);
    v.Public("targetAlpha", targetAlpha);
  }
};

}  // namespace ss
