// Painting the mask of a covered sprite with a soft round brush.
#include "platform/mask_paint/mask_paint.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/scene/scene_object.h"

namespace ss {

// Keeps a grid of bytes, 0 for hidden and 255 for shown, that a held pointer raises dab by dab.
// TrackPointer turns pointer positions into a first dab and then strokes, and both end in PaintAt,
// which maps the world point onto the grid. The grid is made by the first dab or by Clear, so
// startValue counts only until then. version_ rises when the grid is written, so a reader can spot
// a stale copy.
void MaskPainting::EnsureMask() {
  if (mask_.empty()) mask_.assign(static_cast<size_t>(kMaskW) * kMaskH, static_cast<uint8_t>(Clamp01(startValue) * 255));
}

void MaskPainting::PaintAt(Vec3 world) {
  EnsureMask();
  Vec3 local = object()->worldToLocal().TransformPoint(world);
  // Canvas coordinates: (0, 0) top left of the layer.
  float cx = (local.x / size.x + 0.5f) * kMaskW;
  float cy = (0.5f - local.y / size.y) * kMaskH;
  Vec3 sc = object()->localScale();
  // Converted per axis: with size 2 by 1, scale 1 and radius 0.3, rx and ry both come to 19.2
  // cells. The lower limit keeps a zero scale from dividing by zero.
  float rx = brushRadius / std::max(1e-4f, size.x * std::fabs(sc.x)) * kMaskW;
  float ry = brushRadius / std::max(1e-4f, size.y * std::fabs(sc.y)) * kMaskH;
  int x0 = std::max(0, static_cast<int>(cx - rx)), x1 = std::min(kMaskW - 1, static_cast<int>(cx + rx));
  int y0 = std::max(0, static_cast<int>(cy - ry)), y1 = std::min(kMaskH - 1, static_cast<int>(cy + ry));
  bool changed = false;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      float d = std::sqrt(dx * dx + dy * dy);
      if (d >= 1) continue;
      // Soft edge: full in the middle, fading over the outer 40 %.
      float a = d < 0.6f ? 1.f : (1.f - d) / 0.4f;
      uint8_t& m = mask_[static_cast<size_t>(y) * kMaskW + x];
      // Dabs add up and stop at 255: at d = 0.8 an empty cell gets 127, and a second dab brings it
      // to 254.
      uint8_t v = static_cast<uint8_t>(std::min(255.f, m + a * 255.f));
      if (v != m) { m = v; changed = true; }
    }
  if (changed) ++version_;
}

void MaskPainting::PaintStroke(Vec3 from, Vec3 to) {
  float len = (to - from).Length();
  int steps = std::max(1, static_cast<int>(len / std::max(0.02f, brushRadius * 0.3f)));
  steps = std::min(steps, 200);
  // Starts at 1 because TrackPointer has already painted `from`; a stroke of no length still gives
  // one dab at `to`.
  for (int i = 1; i <= steps; ++i) PaintAt(Lerp(from, to, static_cast<float>(i) / steps));
}

void MaskPainting::Clear() {
  mask_.assign(static_cast<size_t>(kMaskW) * kMaskH, static_cast<uint8_t>(Clamp01(clearValue) * 255));
  hadPoint_ = false;
  ++version_;
}

float MaskPainting::Coverage() const {
  if (mask_.empty()) return Clamp01(startValue);
  double sum = 0;
  for (uint8_t m : mask_) sum += m;
  return static_cast<float>(sum / (255.0 * mask_.size()));
}

void MaskPainting::TrackPointer(bool held, Vec3 world) {
  if (!held || stopTouch) {
    // Forgetting the point keeps the next press from being joined to this one by a stroke.
    hadPoint_ = false;
    return;
  }
  world.z = object()->position().z;
  if (hadPoint_) PaintStroke(lastPoint_, world);
  else PaintAt(world);
  hadPoint_ = true;
  lastPoint_ = world;
}

void MaskPainting::Dump(nlohmann::json& out) const {
  out["mask"] = {{"stopTouch", stopTouch}, {"coverage", Coverage()}};
}

}  // namespace ss
