// Comparing what frames draw: a window does not draw a frame again that is the same
// as the one it shows, and a picture just drawn may stand in for the same commands.
#include "platform/render/draw_list.h"

namespace ss {

namespace {

bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
  for (int i = 0; i < 4; ++i)
    if (a.v[i].x != b.v[i].x || a.v[i].y != b.v[i].y || a.v[i].u != b.v[i].u || a.v[i].v != b.v[i].v) return false;
  return a.kind == b.kind && SameColour(a.color, b.color) && a.pixelWidth == b.pixelWidth &&
         a.pixelHeight == b.pixelHeight && a.fontPixels == b.fontPixels && a.align == b.align && a.bold == b.bold &&
         a.mask == b.mask && a.maskWidth == b.maskWidth && a.maskHeight == b.maskHeight &&
         a.maskVersion == b.maskVersion && a.maskKey == b.maskKey && a.inBand == b.inBand && a.image == b.image &&
         a.text == b.text;
}

bool SameFrame(const DrawList& a, const DrawList& b) {
  if (a.width != b.width || a.height != b.height || !SameColour(a.clear, b.clear) ||
      a.commands.size() != b.commands.size())
    return false;
  for (size_t i = 0; i < a.commands.size(); ++i)
    if (!SameCommand(a.commands[i], b.commands[i])) return false;
  return true;
}

}  // namespace ss
