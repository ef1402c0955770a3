// Camera: an orthographic camera. The world rectangle it shows is 2*size*aspect
// wide and 2*size high; on screens of another shape the picture is stretched, and
// pointer positions go through the same projection (screen origin bottom left).
#pragma once

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ss {

class Camera : public Component {
  SS_COMPONENT(Camera)
 public:
  float orthographicSize = 3.2f;
  float aspect = 1.5f;
  Color background{0.98f, 0.91f, 0.78f, 1};

  // Screen pixels (origin bottom left) with depth -> world point; z is the camera's z + depth.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // World -> screen pixels, origin bottom left.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  float halfWidth() const { return orthographicSize * aspect; }
  float halfHeight() const { return orthographicSize; }
  void Dump(nlohmann::json& out) const override;

  // The screen the game draws to, in pixels; set by the host.
  static inline int screenWidth = 1440;
  static inline int screenHeight = 960;
  // Room the window keeps beside the view, above and below it, in world units
  // (the banner's height while one shows; set by the ads, read by the host).
  static inline float bandAbove = 0;
  static inline float bandBelow = 0;
};

}  // namespace ss
