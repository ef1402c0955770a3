// Bounds, projection and state dumps of the drawing components.
#include <nlohmann/json.hpp>

#include "platform/render/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/line_drawer.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace ss {

// Works out where drawing components stand in the world, converts between screen and world points,
// and writes component state as JSON. The boxes of sprites, colliders, fill images and buttons are
// computed afresh from the object's transform through one shared helper, so they follow a moved
// object without any update call. Each Dump writes under its own key of a shared JSON object, so
// different kinds of component can add to the same one.
static nlohmann::json J(Vec3 v) { return {v.x, v.y, v.z}; }
static nlohmann::json J(Color c) { return {c.r, c.g, c.b, c.a}; }
static nlohmann::json J(const BoxBounds& b) {
  return {{"center", J(b.center)}, {"size", J(b.size())}};
}

// Takes a centre and a full size in local space and returns the upright box around the transformed
// rectangle. All four corners are needed because of rotation: a 2 by 2 square turned by 45 degrees
// gets a box about 2.83 wide and high.
BoxBounds TransformedRectBounds(const SceneObject& o, Vec2 c, Vec2 s) {
  Mat4 m = o.localToWorld();
  Vec3 pts[4] = {{c.x - s.x / 2, c.y - s.y / 2, 0}, {c.x + s.x / 2, c.y - s.y / 2, 0},
                 {c.x + s.x / 2, c.y + s.y / 2, 0}, {c.x - s.x / 2, c.y + s.y / 2, 0}};
  // Starts inside out, so that the first corner replaces both ends.
  Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
  for (auto& p : pts) {
    Vec3 w = m.TransformPoint(p);
    mn = {std::min(mn.x, w.x), std::min(mn.y, w.y), std::min(mn.z, w.z)};
    mx = {std::max(mx.x, w.x), std::max(mx.y, w.y), std::max(mx.z, w.z)};
  }
  return BoxBounds::FromMinMax(mn, mx);
}

// The order is bottom left, bottom right, top right, top left in local space; flipX and flipY do
// not change it.
void SpriteView::Corners(Vec3 out[4]) const {
  Mat4 m = object()->localToWorld();
  float hw = size.x / 2, hh = size.y / 2;
  out[0] = m.TransformPoint({-hw, -hh, 0});
  out[1] = m.TransformPoint({hw, -hh, 0});
  out[2] = m.TransformPoint({hw, hh, 0});
  out[3] = m.TransformPoint({-hw, hh, 0});
}

BoxBounds SpriteView::bounds() const {
  // Without a picture the box shrinks to a point at the object's position, whatever size says.
  if (!sprite.valid()) return {object()->position(), {0, 0, 0}};
  return TransformedRectBounds(*object(), {0, 0}, size);
}

void SpriteView::Dump(nlohmann::json& out) const {
  out["sprite"] = {{"image", sprite.image}, {"color", J(color)}, {"flipX", flipX}, {"flipY", flipY},
                   {"layer", sortingLayerName}, {"order", sortingOrder}, {"enabled", enabled},
                   {"bounds", J(bounds())}};
}

BoxBounds BoxCollider::bounds() const { return TransformedRectBounds(*object(), center, size); }
void BoxCollider::Dump(nlohmann::json& out) const { out["collider"] = J(bounds()); }

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  Vec3 c = object()->position();
  // A screen without width or height maps to the camera's centre instead of dividing by zero. With
  // the default camera, x = 1080 of 1440 gives nx = 0.75, which is 2.4 units right of the centre.
  float nx = screenWidth > 0 ? s.x / static_cast<float>(screenWidth) : 0.5f;
  float ny = screenHeight > 0 ? s.y / static_cast<float>(screenHeight) : 0.5f;
  return {c.x + (nx * 2 - 1) * halfWidth(), c.y + (ny * 2 - 1) * halfHeight(), c.z + s.z};
}

// The inverse of ScreenToWorldPoint. It divides by the half extents, so orthographicSize and
// aspect must not be zero.
Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  Vec3 c = object()->position();
  float nx = ((w.x - c.x) / halfWidth() + 1) / 2;
  float ny = ((w.y - c.y) / halfHeight() + 1) / 2;
  return {nx * screenWidth, ny * screenHeight, w.z - c.z};
}

void Camera::Dump(nlohmann::json& out) const {
  out["camera"] = {{"orthographicSize", orthographicSize}, {"aspect", aspect}};
}

// The index is not checked; callers keep it within points.
Vec3 LineDrawer::WorldPoint(int i) const {
  Vec3 p = points[static_cast<size_t>(i)];
  return worldSpace ? p : object()->localToWorld().TransformPoint(p);
}

void LineDrawer::Dump(nlohmann::json& out) const {
  nlohmann::json pts = nlohmann::json::array();
  for (auto& p : points) pts.push_back(J(p));
  out["line"] = {{"points", pts}, {"worldSpace", worldSpace}};
}

BoxBounds FillImage::bounds() const { return TransformedRectBounds(*object(), {0, 0}, size); }
void FillImage::Dump(nlohmann::json& out) const {
  // The bounds cover the whole image, not just the filled part.
  out["image"] = {{"image", sprite.image}, {"fill", fill_}, {"color", J(color)}, {"bounds", J(bounds())}};
}

void UIText::Dump(nlohmann::json& out) const { out["text"] = text; }

void UIButton::Click() {
  // Looping over a copy keeps the iteration valid when onClick_ grows; a handler added during a
  // click first runs at the next one.
  auto handlers = onClick_;  // a handler may register more
  for (auto& h : handlers) h();
}

BoxBounds UIButton::bounds() const { return TransformedRectBounds(*object(), {0, 0}, size); }
void UIButton::Dump(nlohmann::json& out) const {
  out["button"] = {{"interactable", interactable}, {"bounds", J(bounds())}};
}

}  // namespace ss
