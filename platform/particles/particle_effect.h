// ParticleEffect: a simple emitter. Play starts it (and the effects on its child
// objects); Stop ends emission while live particles finish their course. Emitter
// settings come from scene data (shared presets plus per-object overrides).
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"

namespace ss {

struct ParticleSettings {
  Sprite sprite{"common/sparkle.svg", {}};
  float duration = 1;   // seconds of emission per play
  bool loop = false;    // keep emitting until stopped
  float rate = 20;      // particles per second while emitting
  int burst = 0;        // particles emitted at once when played
  float lifetimeMin = 0.6f, lifetimeMax = 1.0f;
  float speedMin = 1, speedMax = 2;
  float angle = 90;     // emission direction, degrees from +x, in the object's rotation
  float spread = 30;    // +- degrees around the direction
  float gravity = 0;    // world units per second squared, downwards
  float sizeStart = 0.2f, sizeEnd = 0.05f;
  Color colorStart{1, 1, 1, 1};
  Color colorEnd{1, 1, 1, 0};
  float radius = 0;     // emission disc radius
  float spin = 0;       // degrees per second, random sign
  bool playOnAwake = false;
  std::string sortingLayerName = "Drag_Layer";
  int sortingOrder = 50;
  int maxParticles = 400;
};

struct Particle {
  Vec3 position, velocity;
  float age = 0, life = 1, rotation = 0, spin = 0;
};

class ParticleEffect : public Component {
  SS_COMPONENT(ParticleEffect)
 public:
  ParticleSettings settings;

  void Play();  // this effect and the effects of its child objects
  void Stop();
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  void Simulate(float dt, Random& rng);  // the engine's particle phase
  const std::vector<Particle>& particles() const { return particles_; }
  void OnEnable() override;
  void OnDisable() override;
  void Dump(nlohmann::json& out) const override;

 private:
  void PlaySelf();
  void Emit(int n, Random& rng);
  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool pendingBurst_ = false;
  float emitTime_ = 0;
  float emitCarry_ = 0;
};

}  // namespace ss
