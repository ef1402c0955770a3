// SpriteView: the sprite drawn for a scene object, with its tint, flips, sorting
// layer and order. Its bounds are the world box of the quad as drawn, after the
// object's full rotation and scale (a turn about y narrows the box).
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"

namespace ss {

class SpriteView : public Component {
  SS_COMPONENT(SpriteView)
 public:
  Sprite sprite;
  Vec2 size{1, 1};  // world units at scale 1
  Color color;      // not clamped; clamped only when drawn
  bool flipX = false;
  bool flipY = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  bool enabled = true;

  void SetSprite(const Sprite& s) {
    sprite = s;
    if (s.size.x > 0 && s.size.y > 0) size = s.size;
  }
  // Corners of the drawn quad in world space: bottom-left, bottom-right, top-right, top-left.
  void Corners(Vec3 out[4]) const;
  BoxBounds bounds() const;
  void Dump(nlohmann::json& out) const override;
};

// World box around the four transformed corners of a rectangle centred at `center`
// (object space) of size `size`.
BoxBounds TransformedRectBounds(const class SceneObject& o, Vec2 center, Vec2 size);

}  // namespace ss
