// The shared Pavlova steps.
#include "recipes/pavlova/pavlova_steps.h"

#include "shell/sound_manager.h"

namespace ss {

void HitBurstAt(ParticleEffect* effect, Vec3 where) {
  if (SoundManager* sm = SoundManager::instance) sm->PlayEffect(sm->hitPSEffect);
  if (!effect) return;
  effect->object()->SetPosition(where);
  effect->Play();
}

void KeepPlaying(Animator* animator, const std::string& state) {
  if (animator && animator->currentState() != state) animator->Play(state);
}

ParticleEffect* ChildEffect(SceneObject* item, const char* child) {
  SceneObject* c = item ? item->Find(child) : nullptr;
  return c ? c->GetComponent<ParticleEffect>() : nullptr;
}

}  // namespace ss
