// Particle emission and simulation.
#include "platform/particles/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/scene/scene_object.h"

namespace ss {

// Emits particles and moves them until their life runs out. Playing only sets flags and resets the
// clocks; the particles themselves are made in Simulate, which has the time step and the random
// source. Each step first moves and removes the live particles and then emits, so new ones are
// first moved in the next step. Stopping clears the flags alone, and particles already out live
// on, while disabling drops them at once.
void ParticleEffect::PlaySelf() {
  emitting_ = true;
  emitTime_ = 0;
  emitCarry_ = 0;
  pendingBurst_ = settings.burst > 0;
}

void ParticleEffect::Play() {
  PlaySelf();
  // Child effects get PlaySelf and not Play, so that they do not walk their own children again.
  for (auto* child : object()->children())
    for (auto* fx : child->GetComponentsInActiveTree<ParticleEffect>()) fx->PlaySelf();
}

void ParticleEffect::Stop() {
  emitting_ = false;
  pendingBurst_ = false;
  for (auto* child : object()->children())
    for (auto* fx : child->GetComponentsInActiveTree<ParticleEffect>()) {
      fx->emitting_ = false;
      fx->pendingBurst_ = false;
    }
}

void ParticleEffect::OnEnable() {
  if (settings.playOnAwake) PlaySelf();
}

void ParticleEffect::OnDisable() {
  particles_.clear();
  emitting_ = false;
}

void ParticleEffect::Emit(int n, Random& rng) {
  const ParticleSettings& s = settings;
  Vec3 origin = object()->position();
  Quat rot = object()->rotation();
  // At maxParticles the rest of the request is dropped, not put off to a later step.
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < s.maxParticles; ++i) {
    Particle p;
    float a = (s.angle + rng.Range(-s.spread, s.spread)) * kDegToRad;
    float sp = rng.Range(s.speedMin, s.speedMax);
    Vec3 dir = rot.Rotate({std::cos(a), std::sin(a), 0});
    dir.z = 0;
    p.velocity = dir * sp;
    // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
    // radius, which encloses a quarter of the area.
    float r = s.radius * std::sqrt(rng.Range(0.f, 1.f));
    float ra = rng.Range(0.f, 6.2831853f);
    p.position = origin + Vec3{r * std::cos(ra), r * std::sin(ra), 0};
    p.life = rng.Range(s.lifetimeMin, s.lifetimeMax);
    p.rotation = rng.Range(0.f, 360.f);
    p.spin = s.spin * (rng.Range(0, 2) == 0 ? -1.f : 1.f);
    particles_.push_back(p);
  }
}

void ParticleEffect::Simulate(float dt, Random& rng) {
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= settings.gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (!emitting_) return;
  if (pendingBurst_) {
    Emit(settings.burst, rng);
    pendingBurst_ = false;
  }
  // The fraction is carried over, or low rates would never emit: at rate 20 and dt 0.016 each step
  // adds 0.32, so the fourth reaches 1.28, emits one and keeps 0.28.
  emitCarry_ += settings.rate * dt;
  int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  Emit(n, rng);
  emitTime_ += dt;
  // Tested after emission, so even a duration of 0 lets the burst out.
  if (!settings.loop && emitTime_ >= settings.duration) emitting_ = false;
}

void ParticleEffect::Dump(nlohmann::json& out) const {
  out["particles"] = {{"playing", isPlaying()}, {"emitting", emitting_}, {"alive", particles_.size()}};
}

}  // namespace ss
