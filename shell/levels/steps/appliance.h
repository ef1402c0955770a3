// The appliance: an oven or a freezer that a dish is dropped into. Loading slides
// the dish in and shuts the door; the on button runs it while its bar fills; the
// off button opens it, brings the dish out and sends the appliance away. Each level
// gives its appliance's objects and numbers as one ApplianceRow.
#pragma once

#include <functional>

#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/box_collider.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace ss {

struct ApplianceRow {
  Ref<BoxCollider> body;  // the drop target; its object hops away at the end
  Ref<SceneObject> openDoor, closeDoor;
  Ref<FillImage> bar;
  Ref<UIButton> onButton, offButton;
  Ref<SceneObject> dish;  // the tray or bowl that goes in
  SoundClipRef hum;       // loops while it runs

  // Loading: the dish goes to this pose over loadTime; then the burst, the door
  // shuts, the on button works and the hint points at it.
  float loadScale = 1;
  Vec3 loadPosition;
  Vec3 loadRotation;
  float loadTime = 1;
  Ref<ParticleEffect> loadBurst;
  enum class BurstAt { Body, Dish, Origin };
  BurstAt loadBurstAt = BurstAt::Body;
  Vec3 onHintFrom, onHintTo;

  // Running: the dish's child bakedChild (or chills) to white while the bar fills.
  const char* bakedChild = "cookedLayer";
  float runTime = 3;
  Vec3 offHintFrom, offHintTo;

  // Unloading: the door opens, the dish comes out to this pose; the door shuts, the
  // burst, and the appliance hops to goneJump while shrinking away.
  float outScale = 1;
  Vec3 outPosition{0, -1.6f, 0};
  Vec3 outRotation;
  float outTime = 1;
  Ref<ParticleEffect> unloadBurst;
  BurstAt unloadBurstAt = BurstAt::Body;
  Vec3 goneJump{0, -0.38f, 0};
};

// The oven of the baking levels, from its parts as the levels name them: the tray
// shrinks and tips back into it, and the hints point at its on and off buttons.
// A level adds its bursts and, where they differ, the baked child and the out scale.
ApplianceRow BakingOven(Ref<BoxCollider> body, Ref<SceneObject> openDoor, Ref<SceneObject> closeDoor,
                        Ref<FillImage> bar, Ref<UIButton> onButton, Ref<UIButton> offButton,
                        Ref<SceneObject> tray, SoundClipRef hum);

}  // namespace ss
