// DrawList: what one frame shows, in drawing order, in screen pixels (origin top
// left). The engine builds it from the scene; a host backend only rasterises it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/widgets.h"

namespace ss {

struct DrawVertex {
  float x = 0, y = 0;  // pixels, origin top left
  float u = 0, v = 0;  // texture coordinates, origin top left of the image
};

struct DrawCommand {
  enum Kind { Image, Solid, Text, Masked } kind = Image;
  std::string image;         // sprite path under assets/sprites (Image, Masked)
  DrawVertex v[4];           // bottom-left, bottom-right, top-right, top-left of the quad
  Color color;               // clamped to [0, 1]
  float pixelWidth = 0;      // the size the image should be rasterised at
  float pixelHeight = 0;
  // Text
  std::string text;
  float fontPixels = 0;
  TextAlign align = TextAlign::Center;
  bool bold = true;
  // Masked: the covered image shown through an 8-bit mask
  const std::vector<uint8_t>* mask = nullptr;
  int maskWidth = 0, maskHeight = 0;
  uint64_t maskVersion = 0;
  const void* maskKey = nullptr;
  // On the "Banner" layer: drawn beside the view, in the window's border band,
  // over the border (platform/render/letterbox.h).
  bool inBand = false;
};

struct DrawList {
  int width = 0, height = 0;
  Color clear{0, 0, 0, 1};
  std::vector<DrawCommand> commands;
};

// Whether two commands draw the same pixels (every field that shows compared).
bool SameCommand(const DrawCommand& a, const DrawCommand& b);
// Whether two lists draw the same frame.
bool SameFrame(const DrawList& a, const DrawList& b);

}  // namespace ss
