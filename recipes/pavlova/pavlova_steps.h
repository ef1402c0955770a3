// Small steps the Pavlova levels share: an animator state that is not restarted
// while it already plays, and the particle effect on a named child.
#pragma once

#include <string>

#include "platform/anim/animator.h"
#include "platform/core/math.h"
#include "platform/particles/particle_effect.h"
#include "platform/scene/scene_object.h"

namespace ss {

// Plays the state unless it is already the current one: the levels ask for the
// state of the moment on every frame, and restarting it each time would freeze it.
void KeepPlaying(Animator* animator, const std::string& state);

// The ParticleEffect on the item's direct child of that name (none when missing).
ParticleEffect* ChildEffect(SceneObject* item, const char* child);

}  // namespace ss
