// A headless software renderer for the host tests: loads a fixture scene through
// the real engine, draws its draw list off-screen and reads pixels back.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_sdl/draw_renderer.h"
#include "app/game_driver.h"

namespace ss::test {

struct Px {
  int r, g, b, a;
};

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  Px At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // The smallest rectangle holding every pixel that passes `keep` (x0 > x1 when none).
  struct Box {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    float cx() const { return (x0 + x1 + 1) / 2.f; }
    float cy() const { return (y0 + y1 + 1) / 2.f; }
  };
  Box Bounds(const std::function<bool(Px)>& keep) const {
    Box b{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (keep(At(x, y))) {
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
          b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
        }
    return b;
  }
};

inline bool Reddish(Px p) { return p.r > 200 && p.g < 60 && p.b < 60; }
inline bool Bluish(Px p) { return p.b > 200 && p.r < 60 && p.g < 60; }
inline bool Greenish(Px p) { return p.g > 200 && p.r < 60 && p.b < 60; }
inline bool Lit(Px p) { return p.r + p.g + p.b > 120; }

// How the harness draws: as the renderers of the game do.
enum class Backend {
  SoftwareTexture,  // SDL's software renderer into a target texture (its own triangles)
  Canvas,           // the software renderer writing into its canvas, as a headless run does
  Gpu,              // a GPU renderer of a hidden window (SDL's offscreen video), as a window does
};
const char* BackendName(Backend b);

class RenderHarness {
 public:
  // A screen of width x height pixels showing the fixture scene `scene`.
  RenderHarness(const std::string& scene, int width = 480, int height = 320,
                Backend backend = Backend::SoftwareTexture);
  // False when the backend asked for cannot be had here (no GPU renderer).
  bool ready() const { return renderer_ != nullptr; }
  ~RenderHarness();
  SceneObject* Find(const std::string& path) { return driver_.Find(path); }
  GameDriver& driver() { return driver_; }
  Picture Render();
  host::DrawListRenderer& renderer() { return *renderer_; }

 private:
  GameDriver driver_;
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<host::DrawListRenderer> renderer_;
};

}  // namespace ss::test
