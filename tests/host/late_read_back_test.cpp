// A picture the graphics card drew, read back a band of rows a frame from the frame
// after: every pixel arrives exactly, once; the rest is read at once when asked; a
// picture the cache let go is an error, not a picture of something else.
#include "platform/host_sdl/late_read_back.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/log.h"

namespace ss::host {
namespace {

constexpr int kW = 7, kH = 10;  // rows not a multiple of the bands

uint32_t PatternArgb(int x, int y) { return 0x80000000u | uint32_t(x * 30) << 16 | uint32_t(y * 20) << 8 | 0x5a; }

class LateReadBackTest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    renderer = std::make_unique<DrawListRenderer>(sdl, SUGARSPOON_HOST_FIXTURES "/assets");
    reader.emplace(*renderer);
    Logs().Clear();
  }
  void TearDown() override {
    reader.reset();
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  // A picture in a texture the renderer can draw into, served as "mem:photo".
  SDL_Texture* Drawn() {
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) pixels.push_back(PatternArgb(x, y));
    EXPECT_EQ(SDL_UpdateTexture(t, nullptr, pixels.data(), kW * 4), 0);
    renderer->images().SetMemoryTexture("mem:photo", t, kW, kH);
    return t;
  }
  void Start(SDL_Texture* t) {
    reader->Start("mem:photo", t, kW, kH, [this](std::vector<uint8_t>&& rgba, int w, int h) {
      ++calls;
      got = std::move(rgba);
      EXPECT_EQ(w, kW);
      EXPECT_EQ(h, kH);
    });
  }
  void ExpectThePicture() {
    ASSERT_EQ(got.size(), size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = &got[(size_t(y) * kW + x) * 4];
        const uint32_t want = PatternArgb(x, y);
        EXPECT_EQ(p[0], uint8_t(want >> 16)) << x << "," << y;
        EXPECT_EQ(p[1], uint8_t(want >> 8)) << x << "," << y;
        EXPECT_EQ(p[2], uint8_t(want)) << x << "," << y;
        EXPECT_EQ(p[3], 255) << "opaque, as the screen is";
      }
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<DrawListRenderer> renderer;
  std::optional<LateReadBack> reader;
  int calls = 0;
  std::vector<uint8_t> got;
};

TEST_F(LateReadBackTest, ABandAFrameFromTheFrameAfterItWasDrawn) {
  Start(Drawn());
  reader->Step();  // the frame it is drawn on: nothing read
  for (int band = 0; band < LateReadBack::kBands; ++band) {
    EXPECT_EQ(calls, 0) << "band " << band;
    EXPECT_TRUE(reader->reading());
    reader->Step();
  }
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(reader->reading());
  ExpectThePicture();
  reader->Step();
  reader->Finish();
  EXPECT_EQ(calls, 1) << "given once";
  EXPECT_EQ(Logs().errorCount(), 0u);
}

TEST_F(LateReadBackTest, TheRestIsReadAtOnceWhenAskedOrWhenAnotherPictureStarts) {
  for (bool byStart : {false, true}) {
    SCOPED_TRACE(byStart ? "another picture starts" : "asked");
    calls = 0;
    got.clear();
    Start(Drawn());
    reader->Step();
    reader->Step();  // one band read
    if (byStart) reader->Start("mem:other", nullptr, 1, 1, [](std::vector<uint8_t>&&, int, int) {});
    else reader->Finish();
    EXPECT_EQ(calls, 1);
    ExpectThePicture();
  }
  EXPECT_EQ(Logs().errorCount(), 0u);
}

TEST_F(LateReadBackTest, APictureTheCacheLetGoIsAnErrorAndNeverGiven) {
  Start(Drawn());
  reader->Step();
  renderer->images().SetMemoryImage("mem:photo", std::vector<uint8_t>(4 * 4, 255), 2, 2);
  for (int i = 0; i < LateReadBack::kBands + 2; ++i) reader->Step();
  reader->Finish();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(reader->reading());
  EXPECT_TRUE(Logs().Contains("Drawing: the picture mem:photo went before it was read back"));
}

}  // namespace
}  // namespace ss::host
