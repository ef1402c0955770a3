// A picture the game hands over from memory (the photo of a finished dish) can be
// replaced under the same name: every later frame shows the new picture, whatever
// size, zoom or turn it is drawn at, never a copy the renderer kept of the old one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/host_sdl/draw_renderer.h"

namespace ss::host {
namespace {

constexpr int kW = 300, kH = 200;

std::vector<uint8_t> Plain(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
  return px;
}

// The photo drawn as a box of w x h centred at (cx, cy), turned by `degrees`.
DrawCommand Photo(float cx, float cy, float w, float h, float degrees) {
  DrawCommand c;
  c.image = "mem:photo";
  const float a = degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
  const float corner[4][4] = {{-w / 2, h / 2, 0, 1}, {w / 2, h / 2, 1, 1}, {w / 2, -h / 2, 1, 0}, {-w / 2, -h / 2, 0, 0}};
  for (int i = 0; i < 4; ++i)
    c.v[i] = {cx + corner[i][0] * cs - corner[i][1] * sn, cy + corner[i][0] * sn + corner[i][1] * cs, corner[i][2],
              corner[i][3]};
  c.pixelWidth = w, c.pixelHeight = h;
  return c;
}

TEST(MemoryImage, AReplacedPhotoIsDrawnAsTheNewPictureAtEverySize) {
  const struct {
    const char* what;
    DrawCommand photo;
  } cases[] = {
      {"smaller than the screen", Photo(150, 100, 120, 80, 0)},
      {"zoomed past the screen's edges", Photo(150, 100, 900, 600, 0)},
      {"turned", Photo(150, 100, 120, 80, 12)},
  };
  for (bool direct : {true, false}) {
    for (const auto& k : cases) {
      SCOPED_TRACE(testing::Message() << k.what << (direct ? ", onto the canvas" : ", through SDL"));
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
      {
        DrawListRenderer renderer(sdl, std::filesystem::temp_directory_path());
        if (direct) renderer.SetCanvas(surface);
        auto frames = [&](int n) {
          for (int i = 0; i < n; ++i) {
            DrawList list;
            list.width = kW, list.height = kH;
            list.commands.push_back(k.photo);
            renderer.Draw(list);
            SDL_RenderFlush(sdl);
            renderer.EndFrame();
          }
        };
        auto centre = [&] {
          const uint32_t p = static_cast<const uint32_t*>(surface->pixels)[100 * surface->pitch / 4 + 150];
          return SDL_Color{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
        };
        // The first dish's photo, shown for a few frames (its copies kept), then the next one's.
        renderer.images().SetMemoryImage("mem:photo", Plain(240, 160, 230, 30, 30), 240, 160);
        frames(4);
        SDL_Color first = centre();
        EXPECT_GT(first.r, 200);
        EXPECT_LT(first.b, 60);
        renderer.images().SetMemoryImage("mem:photo", Plain(240, 160, 30, 30, 230), 240, 160);
        frames(1);
        SDL_Color next = centre();
        EXPECT_GT(next.b, 200) << "the new photo's blue";
        EXPECT_LT(next.r, 60) << "not the old photo's red";
      }
      SDL_DestroyRenderer(sdl);
      SDL_FreeSurface(surface);
    }
  }
}

}  // namespace
}  // namespace ss::host
