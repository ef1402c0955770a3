// MaskPainting: a covered sprite that the player paints into view by touch. While
// `stopTouch` is clear, the held pointer paints the mask with a soft round brush;
// Clear resets the canvas to its clearing state (nothing shown).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"

namespace ss {

class MaskPainting : public Component {
  SS_COMPONENT(MaskPainting)
 public:
  Sprite covered;          // the picture revealed where painted
  Vec2 size{2, 1};         // world size of the layer
  float brushRadius = 0.3f;
  bool stopTouch = true;   // painting by touch is off until a level clears this
  float startValue = 0;    // the canvas as the scene starts: 0 = nothing shown
  float clearValue = 0;    // the clearing image Clear resets to: 0 = nothing, 1 = all shown
  std::string sortingLayerName = "Default";
  int sortingOrder = 10;
  static constexpr int kMaskW = 128, kMaskH = 64;

  void PaintAt(Vec3 world);                 // one dab of the brush
  void PaintStroke(Vec3 from, Vec3 to);     // dabs along a segment
  void Clear();
  float Coverage() const;                   // share of the canvas painted, 0..1
  const std::vector<uint8_t>& mask() const { return mask_; }
  uint64_t version() const { return version_; }
  void Dump(nlohmann::json& out) const override;

  // The engine's painting phase: follows the pointer while it is held.
  void TrackPointer(bool held, Vec3 world);

 private:
  void EnsureMask();
  std::vector<uint8_t> mask_;
  uint64_t version_ = 1;
  bool hadPoint_ = false;
  Vec3 lastPoint_;
};

}  // namespace ss
