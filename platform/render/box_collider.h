// BoxCollider: the touch and drop box of an object. Bounds follow the object's
// transform, like a sprite's.
#pragma once

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ss {

class BoxCollider : public Component {
  SS_COMPONENT(BoxCollider)
 public:
  Vec2 size{1, 1};
  Vec2 center;
  bool enabled = true;
  BoxBounds bounds() const;
  void Dump(nlohmann::json& out) const override;
};

}  // namespace ss
