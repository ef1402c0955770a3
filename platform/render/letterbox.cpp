// Fitting the view into the window, and the border around it.
#include "platform/render/letterbox.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace ss {
namespace {

// Works out where the view sits in the window, then rewrites a frame to match. FitView gives the
// largest centred rectangle of a shape, and FitViewWithBands builds on it, shrinking and moving
// the view when the room outside it is too shallow. Letterbox takes the chosen rectangle, shifts
// the commands into window pixels and layers background, scene, border and band in that order. It
// must run once per list, since a second run would shift the points again.
const Color kBorder{0.23f, 0.14f, 0.09f, 1};  // the cocoa of the screen fader
const Color kEdge{0.36f, 0.23f, 0.15f, 1};    // a lighter line along the view

// y grows downward, so y1 is the lower edge and goes to the bottom corners, v[0] and v[1].
DrawCommand Rect(float x0, float y0, float x1, float y1, Color color) {
  DrawCommand c;
  c.kind = DrawCommand::Solid;
  c.v[0] = {x0, y1, 0, 1};
  c.v[1] = {x1, y1, 1, 1};
  c.v[2] = {x1, y0, 1, 0};
  c.v[3] = {x0, y0, 0, 0};
  c.color = color;
  return c;
}

}  // namespace

ViewRect FitView(int windowWidth, int windowHeight, float aspect) {
  ViewRect v;
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  // Full height is tried first. 1920x1080 at 1.5 gives 1620x1080 with x = 150; 1000x1000 would
  // need 1500 across, so it becomes 1000x667 with y = 166.
  int w = static_cast<int>(std::lround(windowHeight * aspect));
  if (w <= windowWidth) {
    v.width = std::max(w, 1);
    v.height = windowHeight;
  } else {
    v.width = windowWidth;
    v.height = std::max(static_cast<int>(std::lround(windowWidth / aspect)), 1);
  }
  v.x = (windowWidth - v.width) / 2;
  v.y = (windowHeight - v.height) / 2;
  return v;
}

ViewRect FitViewWithBands(int windowWidth, int windowHeight, ViewBands bands, float aspect) {
  const ViewRect centred = FitView(windowWidth, windowHeight, aspect);
  if (bands.top <= 0 && bands.bottom <= 0) return centred;
  const int below = windowHeight - centred.y - centred.height;
  // Band depths are rounded up to whole pixels, so a band is never judged to fit in a fraction
  // less than it needs.
  if (centred.y >= std::ceil(bands.top * centred.height) && below >= std::ceil(bands.bottom * centred.height))
    return centred;
  // The view and its bands as one rectangle, as large as fits, centred.
  const float share = 1 + std::max(bands.top, 0.f) + std::max(bands.bottom, 0.f);
  // 1920x1080 with top 0.09375: share is 1.09375, the whole is 1481x1080, the view 1481x987 at y =
  // 93, and 93 + 987 fills the 1080.
  const ViewRect whole = FitView(windowWidth, windowHeight, aspect / share);
  ViewRect v;
  v.height = std::max(static_cast<int>(std::floor(whole.height / share)), 1);
  v.width = std::max(static_cast<int>(std::lround(v.height * aspect)), 1);
  v.width = std::min(v.width, windowWidth);
  v.x = (windowWidth - v.width) / 2;
  v.y = whole.y + static_cast<int>(std::ceil(std::max(bands.top, 0.f) * v.height));
  return v;
}

void Letterbox(DrawList& list, const ViewRect& view, int windowWidth, int windowHeight) {
  if (view.x == 0 && view.y == 0 && view.width == windowWidth && view.height == windowHeight) return;
  // What is drawn in the band goes over the border, after it.
  auto firstBand = std::stable_partition(list.commands.begin(), list.commands.end(),
                                         [](const DrawCommand& c) { return !c.inBand; });
  // Moved out before the erase below, which drops the emptied commands left at the tail.
  std::vector<DrawCommand> band(std::make_move_iterator(firstBand), std::make_move_iterator(list.commands.end()));
  list.commands.erase(firstBand, list.commands.end());
  const float ox = static_cast<float>(view.x), oy = static_cast<float>(view.y);
  for (DrawCommand& c : list.commands)
    for (DrawVertex& p : c.v) {
      p.x += ox;
      p.y += oy;
    }
  const float x0 = ox, y0 = oy, x1 = ox + view.width, y1 = oy + view.height;
  const float W = static_cast<float>(windowWidth), H = static_cast<float>(windowHeight);
  // The view's own background under the scene, the border over everything outside it.
  list.commands.insert(list.commands.begin(), Rect(x0, y0, x1, y1, list.clear));
  // Changed after the background rectangle has taken the old clear colour.
  list.clear = kBorder;
  const float edge = std::max(2.f, std::round(std::max(W, H) / 400.f));
  if (y0 > 0) {  // letterbox: bars above and below
    list.commands.push_back(Rect(0, 0, W, y0, kBorder));
    list.commands.push_back(Rect(0, y1, W, H, kBorder));
    list.commands.push_back(Rect(0, y0 - edge, W, y0, kEdge));
    list.commands.push_back(Rect(0, y1, W, y1 + edge, kEdge));
  }
  // These bars come second, so where both pairs are drawn they cover the ends of the horizontal
  // edge lines.
  if (x0 > 0) {  // pillarbox: bars left and right
    list.commands.push_back(Rect(0, 0, x0, H, kBorder));
    list.commands.push_back(Rect(x1, 0, W, H, kBorder));
    list.commands.push_back(Rect(x0 - edge, 0, x0, H, kEdge));
    list.commands.push_back(Rect(x1, 0, x1 + edge, H, kEdge));
  }
  // Band commands are placed relative to the view too, so they need the same shift.
  for (DrawCommand& c : band) {
    for (DrawVertex& p : c.v) {
      p.x += ox;
      p.y += oy;
    }
    list.commands.push_back(std::move(c));
  }
  list.width = windowWidth;
  list.height = windowHeight;
}

}  // namespace ss
