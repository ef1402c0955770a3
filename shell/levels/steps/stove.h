// The stove's two switches and the temperature on its display. Which switch a
// level takes when (before or after the pours, before the stirring ...) is the
// level's own rule; the switch itself is the same on every stove.
#pragma once

#include "platform/core/ref.h"
#include "platform/render/box_collider.h"
#include "platform/ui/widgets.h"

namespace ss {

struct StoveRow {
  Ref<BoxCollider> onSwitch, offSwitch;
  Ref<UIText> display;
  const char* onText = "27C";
  const char* offText = "0C";
};

}  // namespace ss
