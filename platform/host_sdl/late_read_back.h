// LateReadBack: a picture the graphics card drew off screen, read back into memory
// a band of rows a frame, starting the frame after it was drawn. Reading it on the
// frame it is drawn makes the game's thread wait for the card to draw it, and the
// whole picture in one go is a long frame of its own (a photo: 30-80 ms with Mesa's
// llvmpipe); a frame later the drawing is done and a band is a few milliseconds.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host_sdl/draw_renderer.h"

namespace ss::host {

class LateReadBack {
 public:
  using Ready = std::function<void(std::vector<uint8_t>&& rgba, int width, int height)>;
  static constexpr int kBands = 4;  // frames the reading is spread over

  explicit LateReadBack(DrawListRenderer& renderer) : renderer_(renderer) {}
  // Reads `texture` (served by the renderer's image cache as `name`, which owns it)
  // from the next Step on. One picture at a time: one still being read is read to
  // the end first.
  void Start(const std::string& name, SDL_Texture* texture, int width, int height, Ready ready);
  // Once a frame, after the frame is shown: reads the next band, and gives the
  // picture to its `ready` after the last one.
  void Step();
  // Reads what is left at once (another picture comes, or the game ends).
  void Finish();
  bool reading() const { return ready_ != nullptr; }

 private:
  bool ReadTo(int rows);  // up to row `rows`; false (logged) when the picture is gone
  DrawListRenderer& renderer_;
  std::string name_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  int read_ = 0;           // rows read so far
  bool drawnThisFrame_ = false;
  std::vector<uint8_t> rgba_;
  Ready ready_;
};

}  // namespace ss::host
