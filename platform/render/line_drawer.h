// LineDrawer: a polyline through a list of points (world space by default),
// drawn as a stroke of the given width and colour.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"

namespace ss {

class LineDrawer : public Component {
  SS_COMPONENT(LineDrawer)
 public:
  std::vector<Vec3> points;
  float width = 0.06f;
  Color color{0.35f, 0.23f, 0.16f, 1};
  bool worldSpace = true;
  bool dashed = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 5;

  void SetPosition(int index, Vec3 p) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= points.size()) points.resize(index + 1);
    points[index] = p;
  }
  Vec3 WorldPoint(int index) const;
  void Dump(nlohmann::json& out) const override;
};

}  // namespace ss
