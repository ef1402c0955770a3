// Letterbox: the game's 3:2 view keeps its shape in a window of any other
// shape. The view is the largest 3:2 rectangle centred in the window; the frame
// is drawn at the view's size, then moved into the middle of the window with a
// quiet cocoa border around it, which also hides whatever lies outside the view.
#pragma once

#include <cstdint>

#include "platform/render/draw_list.h"

namespace ss {

struct ViewRect {
  int x = 0, y = 0;  // pixels from the window's top left
  int width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

// The largest rectangle of the given shape (width / height) centred in the window.
ViewRect FitView(int windowWidth, int windowHeight, float aspect = 1.5f);

// Turns a frame drawn at the view's size into one of the window's size. Nothing
// changes when the view fills the window.
void Letterbox(DrawList& list, const ViewRect& view, int windowWidth, int windowHeight);

// The border's look: its colour, the lighter line along the view and that line's
// width in pixels for a picture of the given size.
Color BorderColour();
Color BorderEdgeColour();
float BorderEdgeWidth(int width, int height);

// The same border painted into RGBA pixels (rows top to bottom, `width` x `height`)
// everywhere outside `view` (a photo of the view in a picture of another shape).
void PaintBorder(uint8_t* rgba, int width, int height, const ViewRect& view);

}  // namespace ss
