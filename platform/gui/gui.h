// Gui: the immediate-mode overlay the scripts draw in OnGUI (the screen fader).
// The engine makes two passes per frame (layout, repaint) plus one per input
// event; only the repaint pass records drawing. Lower depth draws in front.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace ss {

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin top left
};

class Gui {
 public:
  Color color{1, 1, 1, 1};
  int depth = 0;
  bool repaint = false;  // true during the repaint pass
  void DrawTexture(GuiRect rect, const Sprite& texture);

  struct Command {
    GuiRect rect;
    Sprite texture;
    Color color;
    int depth;
    long seq;
  };
  std::vector<Command> commands;
  // The screen (pixels) the commands were laid out on. A paused game runs no GUI
  // pass, so they are drawn again, scaled to the screen as it is then.
  int laidOutWidth = 0, laidOutHeight = 0;
  void BeginFrame(int screenWidth, int screenHeight) {
    commands.clear();
    color = {1, 1, 1, 1};
    depth = 0;
    laidOutWidth = screenWidth, laidOutHeight = screenHeight;
  }

 private:
  long seq_ = 0;
};

}  // namespace ss
