// Choosing the window's size and place.
#include "platform/host_sdl/window_placement.h"

#include <algorithm>

namespace ss::host {
namespace {

// The room a display leaves for the window's inside.
ScreenRect Inner(const ScreenRect& area, const FrameBorders& b) {
  return {area.x + b.left, area.y + b.top, std::max(area.width - b.left - b.right, 1),
          std::max(area.height - b.top - b.bottom, 1)};
}

bool Contains(const ScreenRect& outer, const ScreenRect& r) {
  return r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width &&
         r.y + r.height <= outer.y + outer.height;
}

ScreenRect Centred(const ScreenRect& room, int width, int height) {
  return {room.x + (room.width - width) / 2, room.y + (room.height - height) / 2, width, height};
}

}  // namespace

WindowChoice PlaceWindow(const std::vector<ScreenRect>& usable, const WindowPlacement& saved,
                         const FrameBorders& borders) {
  const ScreenRect primary = usable.empty() ? ScreenRect{0, 0, kLargestWindowWidth, kLargestWindowHeight}
                                            : usable.front();
  WindowChoice choice;
  choice.fullscreen = saved.fullscreen;

  if (saved.width > 0 && saved.height > 0) {
    // The display the window was on, if it is still there; else the primary one.
    ScreenRect display = primary;
    bool placed = false;
    if (saved.x && saved.y) {
      const int cx = *saved.x + saved.width / 2, cy = *saved.y + saved.height / 2;
      for (const ScreenRect& d : usable)
        if (cx >= d.x && cx < d.x + d.width && cy >= d.y && cy < d.y + d.height) {
          display = d;
          placed = true;
          break;
        }
    }
    const ScreenRect room = Inner(display, borders);
    const int w = std::clamp(saved.width, std::min(kSmallestWindowWidth, room.width), room.width);
    const int h = std::clamp(saved.height, std::min(kSmallestWindowHeight, room.height), room.height);
    ScreenRect r{placed ? *saved.x : 0, placed ? *saved.y : 0, w, h};
    if (!placed) {
      r = Centred(room, w, h);
    } else if (!Contains(room, r)) {
      // Moved just enough for all of it (frame included) to be on the display.
      r.x = std::clamp(r.x, room.x, room.x + room.width - w);
      r.y = std::clamp(r.y, room.y, room.y + room.height - h);
    }
    choice.inside = r;
    return choice;
  }

  // The largest 3:2 inside that fits, in steps of 3 x 2 so that it is exactly 3:2.
  const ScreenRect room = Inner(primary, borders);
  int units = std::min({kLargestWindowWidth / 3, room.width / 3, room.height / 2});
  units = std::max(units, 1);
  choice.inside = Centred(room, units * 3, units * 2);
  return choice;
}

}  // namespace ss::host
