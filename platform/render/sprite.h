// Sprite: an image asset (SVG or PNG under assets/sprites) and, optionally, the
// world size it is meant to be drawn at. Scenes name sprites by their file path.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace ss {

struct Sprite {
  std::string image;  // e.g. "common/pan.svg"; empty = no sprite
  Vec2 size;          // world units; zero = keep the view's size
  bool valid() const { return !image.empty(); }
  bool operator==(const Sprite& o) const { return image == o.image; }
};

}  // namespace ss
