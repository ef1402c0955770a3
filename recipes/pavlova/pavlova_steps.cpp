// The shared Pavlova steps.
#include "recipes/pavlova/pavlova_steps.h"


namespace ss {

// Both helpers accept a null first argument: KeepPlaying then does nothing and ChildEffect returns
// null, so its result needs a check.
void KeepPlaying(Animator* animator, const std::string& state) {
  if (animator && animator->currentState() != state) animator->Play(state);
}

ParticleEffect* ChildEffect(SceneObject* item, const char* child) {
  SceneObject* c = item ? item->Find(child) : nullptr;
  return c ? c->GetComponent<ParticleEffect>() : nullptr;
}

}  // namespace ss
