// Where the window opens: the largest 3:2 size that fits the display's usable
// area (the screen less its panels and docks, and less the window's own frame),
// up to 1440 x 960, centred on it; or where it was left last time, as long as
// the whole of it is still on a display (a laptop that was at a big monitor
// yesterday gets a window that fits it today). Plain arithmetic, no SDL, so
// that every case can be tested.
#pragma once

#include <vector>

#include "platform/prefs/settings.h"

namespace ss::host {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The window manager's frame around the window's inside (title bar on top).
struct FrameBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowChoice {
  ScreenRect inside;  // the window's inside, in screen points: what SDL places
  bool fullscreen = false;
  bool operator==(const WindowChoice&) const = default;
};

inline constexpr int kLargestWindowWidth = 1440, kLargestWindowHeight = 960;
inline constexpr int kSmallestWindowWidth = 240, kSmallestWindowHeight = 160;

// `usable` lists each display's usable area, the first one the primary display;
// `saved` is the last run's placement (width 0 when there was none).
WindowChoice PlaceWindow(const std::vector<ScreenRect>& usable, const WindowPlacement& saved,
                         const FrameBorders& borders);

}  // namespace ss::host
