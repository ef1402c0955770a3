// Letterbox: the game's 3:2 view keeps its shape in a window of any other
// shape. The view is the largest 3:2 rectangle centred in the window; the frame
// is drawn at the view's size, then moved into the middle of the window with a
// quiet cocoa border around it, which also hides whatever lies outside the view.
#pragma once

#include "platform/render/draw_list.h"

namespace ss {

struct ViewRect {
  int x = 0, y = 0;  // pixels from the window's top left
  int width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

// The largest rectangle of the given shape (width / height) centred in the window.
ViewRect FitView(int windowWidth, int windowHeight, float aspect = 1.5f);

// Room kept outside the view, above and below it, for a banner: each a share of
// the view's height (a 0.6-unit banner over the 6.4-unit view: 0.09375).
// The world's view, 6.4 units high (the one camera's orthographic half-height 3.2).
inline constexpr float kViewWorldHeight = 6.4f;

struct ViewBands {
  float top = 0, bottom = 0;
  bool operator==(const ViewBands&) const = default;
};

// The view with room for the bands: where the window's border band above (or
// below) the centred view is deep enough, the view stays as it is and the band
// holds the banner; otherwise the view is made smaller and moved so that the
// banner fits beside it, the two together as large as the window allows.
ViewRect FitViewWithBands(int windowWidth, int windowHeight, ViewBands bands, float aspect = 1.5f);

// Turns a frame drawn at the view's size into one of the window's size. Nothing
// changes when the view fills the window. Commands marked `inBand` (the banner
// beside the view) are drawn last, over the border.
void Letterbox(DrawList& list, const ViewRect& view, int windowWidth, int windowHeight);

}  // namespace ss
