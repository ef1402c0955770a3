// The stove's two switches and the temperature on its display, and the stove with
// the stirring hand: the on switch brings the hand down to the pan, the hand is
// taken to stir, and once it is done and gone the off switch ends the level. When
// the stove is the level's turn (before or after the pours ...) is the level's own
// rule; the switches and the hand go the same way on every stove.
#pragma once

#include <functional>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/box_collider.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace ss {

struct StoveRow {
  Ref<BoxCollider> onSwitch, offSwitch;
  Ref<UIText> display;
  const char* onText = "27C";
  const char* offText = "0C";
};

struct StoveChainRow {
  StoveRow stove;
  // Extras as the stove goes on, before the hand comes (bubbles in the pan, the bar).
  std::function<void()> switchedOn;

  // The stirring hand (none: a stove without one, whose off switch the level never
  // reaches). It comes down to handY as the stove goes on, unless the level brings
  // it itself (after its pours); it is taken with the hint from handHintFrom to
  // handHintTo.
  Ref<SceneObject> hand;
  bool handComesWithStove = true;
  float handY = -1.7f;
  float handTime = 1;
  Vec3 handHintFrom{0, -0.11f, 0};
  Vec3 handHintTo{0, 0.22f, 0};

  // Once the stirring is done and the hand has gone: the firework, and the hint at
  // the off switch (where the kitchen's stove has it).
  Ref<ParticleEffect> firework;
  Vec3 offHintFrom{-0.88f, -1.78f, 0};
  Vec3 offHintTo{-0.88f, -1.59f, 0};
};

// The row from the parts as the stove levels name them; a level changes what differs.
StoveChainRow StoveChainOf(Ref<BoxCollider> onSwitch, Ref<BoxCollider> offSwitch, Ref<UIText> display,
                           Ref<SceneObject> hand, Ref<ParticleEffect> firework);

}  // namespace ss
