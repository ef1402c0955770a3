// Software drawing straight into the canvas (fills at part alpha, sprites that
// pulse, fade or turn every frame, turned text) shows what SDL's own drawing of the
// same frames shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/host_sdl/canvas_blend.h"
#include "platform/host_sdl/draw_renderer.h"
#include "platform/host_sdl/image_cache.h"

namespace ss::host {
namespace {

namespace fs = std::filesystem;

// Soft edges, several colours, a see-through band: every blending case at once.
constexpr char kBadge[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80">)"
    R"(<rect x="4" y="4" width="112" height="72" rx="18" fill="#e0508a"/>)"
    R"(<circle cx="40" cy="40" r="22" fill="#ffd23c"/>)"
    R"(<rect x="60" y="20" width="50" height="16" fill="#3c78ff" fill-opacity="0.5"/>)"
    R"(<circle cx="88" cy="56" r="10" fill="#ffffff"/></svg>)";

// Opaque everywhere (the photo flying off is such a picture).
constexpr char kBlock[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 120 80">)"
    R"(<rect width="120" height="80" fill="#2a9d8f"/><circle cx="60" cy="40" r="30" fill="#f4a261"/></svg>)";

constexpr int kW = 300, kH = 200;

struct Canvas {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ~Canvas() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  uint32_t At(int x, int y) const { return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x]; }
};

// How far apart two canvases are: the largest channel difference and the share of
// pixels with a channel more than 8 apart.
struct Difference {
  int largest = 0;
  double over8 = 0;
  double over64 = 0;
};
Difference Compare(const Canvas& a, const Canvas& b) {
  Difference d;
  int over = 0, far = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint32_t p = a.At(x, y), q = b.At(x, y);
      int most = 0;
      for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)));
      d.largest = std::max(d.largest, most);
      over += most > 8;
      far += most > 64;
    }
  d.over8 = static_cast<double>(over) / (kW * kH);
  d.over64 = static_cast<double>(far) / (kW * kH);
  return d;
}

// The box of pixels that differ clearly (a channel by more than 16) from the
// backdrop-only picture.
SDL_Rect Changed(const Canvas& picture, const Canvas& backdrop) {
  auto differs = [](uint32_t p, uint32_t q) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)) > 16) return true;
    return false;
  };
  int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (differs(picture.At(x, y), backdrop.At(x, y))) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

class CanvasDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ss_canvas_draw_" + std::to_string(::getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "sprites");
    std::ofstream(dir / "assets" / "sprites" / "badge.svg") << kBadge;
    std::ofstream(dir / "assets" / "sprites" / "block.svg") << kBlock;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Draws `frames` frames of `frame(i, list)` over the backdrop, on `into`; with
  // `direct` the renderer may write into the canvas's pixels.
  void Play(Canvas& into, bool direct, int frames, const std::function<void(int, DrawList&)>& frame) {
    DrawListRenderer renderer(into.sdl, dir / "assets");
    if (direct) renderer.SetCanvas(into.surface);
    for (int i = 0; i < frames; ++i) {
      DrawList list;
      list.width = kW, list.height = kH;
      Backdrop(list);
      frame(i, list);
      renderer.Draw(list);
      SDL_RenderFlush(into.sdl);
      renderer.EndFrame();
    }
  }
  // The same frames drawn with SDL's own calls only: its tinted, scaled, flipped
  // copies, its blended fills and its triangles for turned quads.
  void PlayWithSdl(Canvas& into, int frames, const std::function<void(int, DrawList&)>& frame) {
    ImageCache images(into.sdl, dir / "assets" / "sprites");
    SDL_SetRenderDrawBlendMode(into.sdl, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < frames; ++i) {
      DrawList list;
      list.width = kW, list.height = kH;
      Backdrop(list);
      frame(i, list);
      for (const DrawCommand& c : list.commands) {
        auto byte = [](float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.f, 1.f) * 255)); };
        const SDL_Color col{byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a)};
        float x0 = c.v[0].x, x1 = x0, y0 = c.v[0].y, y1 = y0;
        for (auto& v : c.v) x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        SDL_FRect box{std::round(x0), std::round(y0), std::round(x1) - std::round(x0), std::round(y1) - std::round(y0)};
        if (c.kind == DrawCommand::Solid) {
          SDL_SetRenderDrawColor(into.sdl, col.r, col.g, col.b, col.a);
          SDL_RenderFillRectF(into.sdl, &box);
          continue;
        }
        SDL_Texture* t = images.Get(c.image, c.pixelWidth, c.pixelHeight);
        ASSERT_NE(t, nullptr);
        SDL_SetTextureColorMod(t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t, col.a);
        if (std::fabs(c.v[0].y - c.v[1].y) < 0.01f) {
          const int flip = c.v[3].u > c.v[2].u ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
          SDL_RenderCopyExF(into.sdl, t, nullptr, &box, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        } else {
          SDL_Vertex v[4];
          for (int k = 0; k < 4; ++k) v[k] = {{c.v[k].x, c.v[k].y}, col, {c.v[k].u, c.v[k].v}};
          const int corners[6] = {0, 1, 2, 0, 2, 3};
          SDL_RenderGeometry(into.sdl, t, v, 4, corners, 6);
        }
      }
      SDL_RenderFlush(into.sdl);
      images.EndFrame();
    }
  }
  // Opaque fills of a few colours under everything (drawn alike by both).
  static void Backdrop(DrawList& list) {
    const struct {
      float x0, y0, x1, y1;
      Color c;
    } parts[] = {{0, 0, kW, kH, {0.35f, 0.6f, 0.38f, 1}},
                 {40, 30, 160, 120, {0.96f, 0.89f, 0.75f, 1}},
                 {170, 80, 270, 180, {0.48f, 0.23f, 0.13f, 1}}};
    for (auto& p : parts) {
      DrawCommand c;
      c.kind = DrawCommand::Solid;
      c.color = p.c;
      c.v[0] = {p.x0, p.y1, 0, 1}, c.v[1] = {p.x1, p.y1, 1, 1}, c.v[2] = {p.x1, p.y0, 1, 0}, c.v[3] = {p.x0, p.y0, 0, 0};
      list.commands.push_back(c);
    }
  }
  // A quad of w x h centred at (cx, cy), turned by `degrees`.
  static void Box(DrawCommand& c, float cx, float cy, float w, float h, float degrees) {
    if (degrees == 0 && cx == 0 && cy == 0) {
      c.v[0] = {0, h, 0, 1}, c.v[1] = {w, h, 1, 1}, c.v[2] = {w, 0, 1, 0}, c.v[3] = {0, 0, 0, 0};
    } else {
      const float a = degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
      const float corner[4][4] = {{-w / 2, h / 2, 0, 1}, {w / 2, h / 2, 1, 1}, {w / 2, -h / 2, 1, 0}, {-w / 2, -h / 2, 0, 0}};
      for (int i = 0; i < 4; ++i)
        c.v[i] = {cx + corner[i][0] * cs - corner[i][1] * sn, cy + corner[i][0] * sn + corner[i][1] * cs, corner[i][2],
                  corner[i][3]};
    }
    c.pixelWidth = w, c.pixelHeight = h;
  }
  static DrawCommand Badge(float cx, float cy, float w, float h, float degrees, Color tint,
                           const char* image = "badge.svg") {
    DrawCommand c;
    c.image = image;
    c.color = tint;
    Box(c, cx, cy, w, h, degrees);
    return c;
  }
  fs::path dir;
};

TEST(BlendFill, GivesSdlsBlendedFillToTheBit) {
  const SDL_Color colours[] = {{255, 255, 255, 1}, {51, 31, 20, 140}, {200, 10, 90, 254}, {0, 0, 0, 128}, {9, 250, 3, 255}};
  for (int width : {1, 3, 4, 37}) {
    for (SDL_Color c : colours) {
      SCOPED_TRACE(testing::Message() << "width " << width << " colour " << int(c.r) << "," << int(c.g) << ","
                                      << int(c.b) << "," << int(c.a));
      SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, width, 6, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, width, 6, 32, SDL_PIXELFORMAT_ARGB8888);
      for (SDL_Surface* s : {ours, theirs})
        for (int i = 0; i < width * 6; ++i)  // every kind of pixel underneath, alpha too
          static_cast<uint32_t*>(s->pixels)[i] = 0x9e3779b9u * static_cast<uint32_t>(i + 1);
      SDL_Renderer* r = SDL_CreateSoftwareRenderer(theirs);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(r, nullptr);
      SDL_RenderFlush(r);
      BlendFill({static_cast<uint8_t*>(ours->pixels), ours->pitch, width, 6}, c);
      for (int i = 0; i < width * 6; ++i)
        ASSERT_EQ(static_cast<uint32_t*>(ours->pixels)[i], static_cast<uint32_t*>(theirs->pixels)[i]) << "pixel " << i;
      SDL_DestroyRenderer(r);
      SDL_FreeSurface(ours);
      SDL_FreeSurface(theirs);
    }
  }
}

TEST(BlendShape, EachPixelTakesTheShareOfItThatTheShapeCovers) {
  // On black, opaque white: each pixel's grey is the share of it covered.
  constexpr int kSide = 40;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
  const PixelArea area{static_cast<uint8_t*>(s->pixels), s->pitch, kSide, kSide};
  auto grey = [&](int x, int y) { return static_cast<int>((static_cast<uint32_t*>(s->pixels)[y * kSide + x] >> 8) & 255); };
  auto draw = [&](const SDL_FPoint (&c)[4]) {
    SDL_FillRect(s, nullptr, 0xff000000u);
    BlendShape(c, {255, 255, 255, 255}, area);
  };
  // Upright, its edges inside pixels: x from 10.5 to 20.25, y from 5 to 15.75.
  draw({{10.5f, 15.75f}, {20.25f, 15.75f}, {20.25f, 5}, {10.5f, 5}});
  EXPECT_EQ(grey(15, 10), 255);
  EXPECT_EQ(grey(10, 10), 128);  // half of it
  EXPECT_EQ(grey(20, 10), 64);   // a quarter
  EXPECT_EQ(grey(15, 15), 191);  // three quarters
  EXPECT_EQ(grey(20, 15), 48);   // a quarter of three quarters
  EXPECT_EQ(grey(9, 10), 0);
  EXPECT_EQ(grey(15, 4), 0);
  // The same corners in any order of turning (mirrored too) draw the same.
  std::vector<uint32_t> first(static_cast<uint32_t*>(s->pixels), static_cast<uint32_t*>(s->pixels) + kSide * kSide);
  draw({{20.25f, 5}, {10.5f, 5}, {10.5f, 15.75f}, {20.25f, 15.75f}});
  EXPECT_TRUE(std::equal(first.begin(), first.end(), static_cast<uint32_t*>(s->pixels)));
  // Turned by 30 degrees, 24 x 6 about (20, 20): as much ink as its area, and a
  // soft edge all along.
  const float a = 30 * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
  SDL_FPoint turned[4];
  const float corner[4][2] = {{-12, 3}, {12, 3}, {12, -3}, {-12, -3}};
  for (int i = 0; i < 4; ++i) turned[i] = {20 + corner[i][0] * cs - corner[i][1] * sn, 20 + corner[i][0] * sn + corner[i][1] * cs};
  draw(turned);
  double ink = 0;
  int soft = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      ink += grey(x, y) / 255.0;
      soft += grey(x, y) > 0 && grey(x, y) < 255;
    }
  EXPECT_NEAR(ink, 24 * 6, 1.5);
  EXPECT_GT(soft, 40);
  // A hairline a quarter of a pixel thin, along a row's middle: a quarter grey.
  draw({{5, 20.625f}, {35, 20.625f}, {35, 20.375f}, {5, 20.375f}});
  EXPECT_EQ(grey(20, 20), 64);
  EXPECT_EQ(grey(20, 19), 0);
  EXPECT_EQ(grey(20, 21), 0);
  SDL_FreeSurface(s);
}

TEST(BlendShape, AWhollyCoveredPixelBlendsAsSdlsFill) {
  const SDL_Color colours[] = {{51, 31, 20, 140}, {200, 10, 90, 254}, {0, 0, 0, 128}, {9, 250, 3, 1}};
  for (SDL_Color c : colours) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a));
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* fill = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    for (SDL_Surface* s : {ours, fill})
      for (int i = 0; i < 64; ++i) static_cast<uint32_t*>(s->pixels)[i] = 0x9e3779b9u * static_cast<uint32_t>(i + 1);
    // Turned a hair off upright and far larger than the picture: every pixel covered.
    const SDL_FPoint big[4] = {{-20, 30}, {30, 29.9f}, {30, -20}, {-20, -19.9f}};
    BlendShape(big, c, {static_cast<uint8_t*>(ours->pixels), ours->pitch, 8, 8});
    BlendFill({static_cast<uint8_t*>(fill->pixels), fill->pitch, 8, 8}, c);
    for (int i = 0; i < 64; ++i)
      ASSERT_EQ(static_cast<uint32_t*>(ours->pixels)[i], static_cast<uint32_t*>(fill->pixels)[i]) << "pixel " << i;
    SDL_FreeSurface(ours);
    SDL_FreeSurface(fill);
  }
}

TEST(BlendCopy, BlendsAsSdlBlitsEveryAlpha) {
  // Every alpha over every kind of pixel, in rows long and short enough for runs
  // of four and for the pixels left over.
  for (int width : {1, 3, 4, 7, 37}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, width, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, width, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, width, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t mix = 0x9e3779b9u * static_cast<uint32_t>(y * width + x + 1);
        // Whole rows of one alpha (runs of four), and rows of mixed ones.
        const uint32_t a = y % 2 ? static_cast<uint32_t>(y) : (mix >> 7) & 255;
        static_cast<uint32_t*>(from->pixels)[y * from->pitch / 4 + x] = (a << 24) | (mix & 0xffffff);
        static_cast<uint32_t*>(ours->pixels)[y * ours->pitch / 4 + x] = mix * 7 + 0x01010101u;
        static_cast<uint32_t*>(theirs->pixels)[y * theirs->pitch / 4 + x] = mix * 7 + 0x01010101u;
      }
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
    ASSERT_EQ(SDL_BlitSurface(from, nullptr, theirs, nullptr), 0);
    BlendCopy(from, {0, 0, width, 256}, {static_cast<uint8_t*>(ours->pixels), ours->pitch, width, 256});
    int largest = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t p = static_cast<uint32_t*>(ours->pixels)[y * ours->pitch / 4 + x];
        const uint32_t q = static_cast<uint32_t*>(theirs->pixels)[y * theirs->pitch / 4 + x];
        const uint32_t a = static_cast<uint32_t*>(from->pixels)[y * from->pitch / 4 + x] >> 24;
        if (a == 0 || a == 255) {
          ASSERT_EQ(p & 0xffffff, q & 0xffffff) << x << "," << y;  // clear leaves it, opaque replaces it
        }
        for (int shift = 0; shift < 24; shift += 8)
          largest = std::max(largest, std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)));
        // SDL's blits keep alpha in ways of their own; the canvas keeps its colour-
        // modulated blend's: what shows through keeps (255 - alpha) / 255.
        const uint32_t under = (0x9e3779b9u * static_cast<uint32_t>(y * width + x + 1) * 7 + 0x01010101u) >> 24;
        ASSERT_EQ(p >> 24, a + under * (255 - a) / 255) << x << "," << y;
      }
    EXPECT_LE(largest, 2);  // SDL's own blit rounds by shifting instead of dividing
    SDL_FreeSurface(from);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

TEST_F(CanvasDrawTest, ChangingSpritesAndDimmedFillsLookAsSdlDrawsThem) {
  struct Case {
    const char* what;
    std::function<void(int, DrawList&)> frame;
    int largest;  // the largest channel difference allowed
  } cases[] = {
      {"a fill at part alpha over everything",
       [](int, DrawList& l) {
         DrawCommand dim;
         dim.kind = DrawCommand::Solid;
         dim.color = {0.2f, 0.12f, 0.08f, 0.55f};
         Box(dim, 0, 0, kW, kH, 0);
         l.commands.push_back(dim);
       },
       1},
      {"still, tinted, at part alpha",
       [](int, DrawList& l) { l.commands.push_back(Badge(150, 100, 120, 80, 0, {0.9f, 0.7f, 0.5f, 0.7f})); },
       3},
      {"still, off the left and top edges",
       [](int, DrawList& l) { l.commands.push_back(Badge(50, 35, 120, 80, 0, {1, 1, 1, 0.7f})); },
       3},
      {"fading, tinted",
       [](int i, DrawList& l) { l.commands.push_back(Badge(150, 100, 120, 80, 0, {0.9f, 0.7f, 0.5f, 0.9f - 0.1f * i})); },
       2},
      {"pulsing, flipped",
       [](int i, DrawList& l) {
         DrawCommand c = Badge(150, 100, 110.f + 7 * i, 74.f + 5 * i, 0, {1, 1, 1, 1});
         std::swap(c.v[0].u, c.v[1].u), std::swap(c.v[2].u, c.v[3].u);
         l.commands.push_back(c);
       },
       2},
      {"zoomed past the edges, growing",
       [](int i, DrawList& l) { l.commands.push_back(Badge(170, 90, 420.f + 30 * i, 280.f + 20 * i, 0, {1, 1, 1, 1})); },
       3},
      {"zoomed past the edges, still",
       [](int, DrawList& l) { l.commands.push_back(Badge(170, 90, 420, 280, 0, {1, 1, 1, 1})); },
       3},
      {"opaque, zoomed past the edges, growing",
       [](int i, DrawList& l) {
         l.commands.push_back(Badge(160, 95, 450.f + 30 * i, 300.f + 20 * i, 0, {1, 1, 1, 1}, "block.svg"));
       },
       3},
      {"opaque, zoomed past the edges, still",
       [](int, DrawList& l) { l.commands.push_back(Badge(160, 95, 450, 300, 0, {1, 1, 1, 1}, "block.svg")); },
       3},
      {"pulsing, half off the edge",
       [](int i, DrawList& l) { l.commands.push_back(Badge(10, 100, 120.f + 9 * i, 80.f + 6 * i, 0, {1, 1, 1, 1})); },
       3},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas direct, sdl, backdrop;
    Play(direct, true, 4, c.frame);
    PlayWithSdl(sdl, 4, c.frame);
    Play(backdrop, false, 1, [](int, DrawList&) {});
    // It drew at all, and in the same place.
    SDL_Rect a = Changed(direct, backdrop), b = Changed(sdl, backdrop);
    ASSERT_GT(a.w, 0);
    EXPECT_NEAR(a.x, b.x, 1);
    EXPECT_NEAR(a.y, b.y, 1);
    EXPECT_NEAR(a.w, b.w, 1);
    EXPECT_NEAR(a.h, b.h, 1);
    Difference d = Compare(direct, sdl);
    EXPECT_LE(d.largest, c.largest);
  }
}

TEST_F(CanvasDrawTest, ATurningSpriteStaysWhereItIsAndKeepsItsLook) {
  // Rocking back and forth as the menu's mascot does, and drifting: its copies
  // are made at angle steps and reused, and must sit where the exact turn would.
  // A second, smaller one rocks the other way, see-through: on frames where the
  // first makes a copy it is drawn onto the canvas directly.
  auto rock = [](int i, DrawList& l) {
    const float degrees = 3.f * std::sin(static_cast<float>(i) * 0.35f);
    l.commands.push_back(Badge(148.3f + 0.37f * static_cast<float>(i), 98.6f, 240, 160, degrees, {1, 1, 1, 1}));
    l.commands.push_back(Badge(200.5f, 150.2f, 90, 60, -2 * degrees, {1, 0.9f, 0.8f, 0.8f}));
  };
  for (int frames : {2, 3, 9, 30}) {  // the first copies, then copies reused on the way back
    SCOPED_TRACE(testing::Message() << frames << " frames");
    Canvas direct, sdl, backdrop;
    Play(direct, true, frames, rock);
    PlayWithSdl(sdl, frames, rock);
    Play(backdrop, false, 1, [](int, DrawList&) {});
    SDL_Rect a = Changed(direct, backdrop), b = Changed(sdl, backdrop);
    ASSERT_GT(a.w, 0);
    EXPECT_NEAR(a.x, b.x, 1);
    EXPECT_NEAR(a.y, b.y, 1);
    EXPECT_NEAR(a.x + a.w, b.x + b.w, 1);
    EXPECT_NEAR(a.y + a.h, b.y + b.h, 1);
    // Sampled bilinearly where SDL's triangles take the nearest pixel: edges differ
    // (under one pixel in a hundred far apart), the picture does not.
    Difference d = Compare(direct, sdl);
    EXPECT_LT(d.over8, 0.05);
    EXPECT_LT(d.over64, 0.01);
  }
}

TEST_F(CanvasDrawTest, TurnedCopiesGoneUnusedLeaveRoomForNewOnes) {
  Canvas screen;
  DrawListRenderer renderer(screen.sdl, dir / "assets");
  renderer.SetCanvas(screen.surface);
  auto frames = [&](int n, bool rocking) {
    for (int i = 0; i < n; ++i) {
      DrawList list;
      list.width = kW, list.height = kH;
      Backdrop(list);
      if (rocking) list.commands.push_back(Badge(148, 98, 240, 160, 3.f * std::sin(i * 0.35f), {1, 1, 1, 1}));
      renderer.Draw(list);
      renderer.EndFrame();
    }
  };
  frames(30, true);
  ASSERT_GT(renderer.turnedBytes(), 0u);
  ASSERT_LT(renderer.turnedBytes(), renderer.turnedBudget());
  frames(400, false);  // kept a few seconds unused, then gone, and counted off as counted on
  EXPECT_EQ(renderer.turnedBytes(), 0u);
  frames(30, true);
  EXPECT_GT(renderer.turnedBytes(), 0u);
  EXPECT_LT(renderer.turnedBytes(), renderer.turnedBudget());
}

TEST(HalfSize, EachPixelIsTheMeanOfItsTwoByTwo) {
  // 5 x 3: the last column and row stand for themselves alone.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<uint32_t*>(from->pixels);
  const int pitch = from->pitch / 4;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) px[y * pitch + x] = 0;  // clear
  px[0] = 0xffff0000u, px[1] = 0xff0000ffu, px[pitch] = 0xffff0000u, px[pitch + 1] = 0xff0000ffu;  // red, blue
  px[2] = 0xff00ff00u;                                        // one green pixel among clear ones
  px[4] = 0x80ffffffu, px[pitch + 4] = 0x80000000u;           // half-alpha white over half-alpha black
  px[2 * pitch] = 0xff102030u, px[2 * pitch + 1] = 0xff102030u;  // the last row alone
  SDL_Surface* half = HalfSize(from);
  ASSERT_NE(half, nullptr);
  ASSERT_EQ(half->w, 3);
  ASSERT_EQ(half->h, 2);
  const auto* out = static_cast<const uint32_t*>(half->pixels);
  const int hp = half->pitch / 4;
  struct Case {
    int x, y;
    uint32_t want;
  } cases[] = {{0, 0, 0xff800080u},  // red and blue mixed
               {1, 0, 0x4000ff00u},  // green keeps its colour; a quarter of the alpha (clear ones add no black)
               {2, 0, 0x80808080u},  // white and black at half alpha, alone in their column
               {0, 1, 0xff102030u},  // alone in its row: as opaque as it was
               {2, 1, 0x00000000u}};
  for (auto c : cases) EXPECT_EQ(out[c.y * hp + c.x], c.want) << c.x << "," << c.y;
  SDL_FreeSurface(half);
  SDL_FreeSurface(from);
}

TEST_F(CanvasDrawTest, ASmallSpinningParticleLooksLikeItsPicture) {
  // Rasterised for a large size, drawn small and spinning: sampled from a smaller
  // raster, it keeps its place and its colours on the whole.
  auto spin = [](int i, DrawList& l) {
    DrawCommand c = Badge(120, 90, 60, 40, 20.f + 17.f * static_cast<float>(i), {1, 1, 1, 1});
    c.pixelWidth = 240, c.pixelHeight = 160;
    l.commands.push_back(c);
  };
  Canvas direct, sdl, backdrop;
  Play(direct, true, 4, spin);
  PlayWithSdl(sdl, 4, spin);
  Play(backdrop, false, 1, [](int, DrawList&) {});
  SDL_Rect a = Changed(direct, backdrop), b = Changed(sdl, backdrop);
  ASSERT_GT(a.w, 0);
  EXPECT_NEAR(a.x, b.x, 1);
  EXPECT_NEAR(a.y, b.y, 1);
  EXPECT_NEAR(a.x + a.w, b.x + b.w, 1);
  EXPECT_NEAR(a.y + a.h, b.y + b.h, 1);
  for (int shift = 0; shift < 24; shift += 8) {
    double ours = 0, theirs = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x) ours += (direct.At(x, y) >> shift) & 255, theirs += (sdl.At(x, y) >> shift) & 255;
    EXPECT_NEAR(ours / (a.w * a.h), theirs / (a.w * a.h), 6) << "channel at bit " << shift;
  }
}

TEST_F(CanvasDrawTest, TurnedTextLandsWhereSdlsTrianglesPutIt) {
  auto sway = [](int i, DrawList& l) {
    DrawCommand c;
    c.kind = DrawCommand::Text;
    c.text = "Sugar Spoon";
    c.fontPixels = 40;
    c.color = {1, 0.97f, 0.93f, 1};
    Box(c, 150, 100, 260, 60, 1.2f * std::sin(static_cast<float>(i) * 0.2f) + 0.5f);
    l.commands.push_back(c);
  };
  Canvas direct, sdl, backdrop;
  Play(direct, true, 5, sway);
  Play(sdl, false, 5, sway);
  Play(backdrop, false, 1, [](int, DrawList&) {});
  SDL_Rect a = Changed(direct, backdrop), b = Changed(sdl, backdrop);
  if (b.w <= 0) GTEST_SKIP() << "no font to draw with";
  ASSERT_GT(a.w, 0);
  EXPECT_NEAR(a.x, b.x, 1);
  EXPECT_NEAR(a.y, b.y, 1);
  EXPECT_NEAR(a.x + a.w, b.x + b.w, 1);
  EXPECT_NEAR(a.y + a.h, b.y + b.h, 1);
  EXPECT_LT(Compare(direct, sdl).over64, 0.01);
}

}  // namespace
}  // namespace ss::host

namespace ss::host {
namespace {

class CanvasCopyTest : public CanvasDrawTest {
 protected:
  // A frame of the kitchen: the badge scaled, tinted and flipped, so that every
  // kind of copy at a drawn size is in it.
  static void KitchenFrame(DrawList& l) {
    l.commands.push_back(Badge(100, 70, 97, 61, 0, {0.9f, 0.7f, 0.5f, 0.8f}));
    DrawCommand flipped = Badge(210, 130, 131, 83, 0, {1, 1, 1, 1});
    std::swap(flipped.v[0].u, flipped.v[1].u), std::swap(flipped.v[2].u, flipped.v[3].u);
    l.commands.push_back(flipped);
  }
};

TEST_F(CanvasCopyTest, CopiesASceneMadeAreMadeAheadOfItsNextVisitAndDrawTheSame) {
  const fs::path kept = dir / "kept";
  auto play = [&](Canvas& into, int frames, const std::function<void(DrawListRenderer&)>& before) {
    DrawListRenderer renderer(into.sdl, dir / "assets");
    renderer.SetCanvas(into.surface);
    renderer.images().diskCache = kept;
    renderer.images().SetScreenSize(kW, kH);
    before(renderer);
    for (int i = 0; i < frames; ++i) {
      DrawList list;
      list.width = kW, list.height = kH;
      Backdrop(list);
      KitchenFrame(list);
      renderer.Draw(list);
      SDL_RenderFlush(into.sdl);
      renderer.EndFrame();
    }
  };
  // The first visit makes its copies as it draws, and notes them.
  Canvas first;
  play(first, 31, [](DrawListRenderer& r) { r.images().SceneStarted("Kitchen"); });
  auto same = [&](const Canvas& a) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_EQ(a.At(x, y), first.At(x, y)) << x << "," << y;
  };
  {
    // The next visit finds both copies made on the workers, takes them, and draws
    // the very same pixels.
    Canvas next;
    size_t ready = 0;
    play(next, 1, [&](DrawListRenderer& r) {
      ASSERT_TRUE(r.images().PrepareScene("Kitchen"));
      r.images().FinishPrepared();
      ready = r.images().copiesReady();
    });
    EXPECT_EQ(ready, 2u);
    same(next);
  }
  {
    // Its pictures there already (drawn at the size they were rasterised for):
    // the copies are made from them.
    Canvas again;
    size_t ready = 0;
    play(again, 1, [&](DrawListRenderer& r) {
      DrawList plain;
      plain.width = kW, plain.height = kH;
      KitchenFrame(plain);
      for (auto& c : plain.commands) ASSERT_NE(r.images().Lookup(c.image, c.pixelWidth, c.pixelHeight), nullptr);
      EXPECT_EQ(r.images().copiesReady(), 0u);
      ASSERT_TRUE(r.images().PrepareScene("Kitchen"));
      r.images().FinishPrepared();
      ready = r.images().copiesReady();
    });
    EXPECT_EQ(ready, 2u);
    same(again);
  }
  // A damaged copy line is passed over; the pictures are still prepared.
  for (auto& f : fs::directory_iterator(kept))
    if (f.path().extension() == ".wants")
      std::ofstream(f.path()) << "SSWANT01\n97 61 badge.svg\ncopy 123 82 0 0 900 82 97 61 0 4294967295 badge.svg\n"
                              << "copy 123 82 0 0 123 82 -5 61 0 4294967295 badge.svg\ncopy 123 x\n";
  Canvas damaged;
  play(damaged, 1, [&](DrawListRenderer& r) {
    EXPECT_TRUE(r.images().PrepareScene("Kitchen"));
    r.images().FinishPrepared();
    EXPECT_EQ(r.images().copiesReady(), 0u);
  });
}

TEST_F(CanvasCopyTest, PicturesDrawnOntoTheCanvasGetNoTextureUntilSdlDrawsThem) {
  Canvas screen;
  DrawListRenderer renderer(screen.sdl, dir / "assets");
  renderer.SetCanvas(screen.surface);
  auto frame = [&] {
    DrawList list;
    list.width = kW, list.height = kH;
    Backdrop(list);
    KitchenFrame(list);
    list.commands.push_back(Badge(60, 150, 80, 54, 0, {1, 1, 1, 1}));
    renderer.Draw(list);
    renderer.EndFrame();
  };
  frame();
  const size_t pixels = renderer.images().textureBytes();  // the kept pixels only
  frame();
  EXPECT_EQ(renderer.images().textureBytes(), pixels);
  const ImageCache::Entry* e = renderer.images().Lookup("badge.svg", 97, 61);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->texture, nullptr);
  ASSERT_NE(renderer.images().Get("badge.svg", 97, 61), nullptr);  // SDL asks for it: made now, and counted
  EXPECT_EQ(renderer.images().textureBytes(), pixels + size_t(e->w) * e->h * 4);
}

TEST_F(CanvasCopyTest, APictureOfTheScreenIsWhatTheScreenShowsForTheSameFrame) {
  Canvas screen;
  DrawListRenderer renderer(screen.sdl, dir / "assets");
  renderer.SetCanvas(screen.surface);
  auto frame = [](int i) {
    DrawList list;
    list.width = kW, list.height = kH;
    Backdrop(list);
    KitchenFrame(list);
    list.commands.push_back(Badge(60, 150, 80, 54, 0, {1, 1, 1, 0.8f - 0.1f * i}));  // fading
    return list;
  };
  for (int i = 0; i < 3; ++i) {
    renderer.Draw(frame(i));
    renderer.EndFrame();
  }
  std::vector<uint8_t> photo;
  ASSERT_TRUE(renderer.RenderToPixels(frame(3), &photo));
  ASSERT_EQ(photo.size(), size_t(kW) * kH * 4);
  renderer.Draw(frame(3));
  SDL_RenderFlush(screen.sdl);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = screen.At(x, y);
      const uint8_t* q = &photo[(size_t(y) * kW + x) * 4];
      ASSERT_EQ((uint32_t(q[0]) << 16) | (uint32_t(q[1]) << 8) | q[2], p & 0xffffff) << x << "," << y;
      ASSERT_EQ(q[3], 255) << x << "," << y;
    }
}

}  // namespace
}  // namespace ss::host

namespace ss::host {
namespace {

TEST(ScaleRow, MixesEachPixelsFourNeighboursExactly) {
  // Every output pixel is the bilinear mix of the four pixels around its place,
  // (a (256 - fx) + b fx)(256 - fy) + (c (256 - fx) + d fx) fy rounded once.
  const int w = 53, h = 37;
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x9e3779b9u * static_cast<uint32_t>(i + 1) ^ (i % 7 ? 0 : 0xff000000u);
  for (int i = 10; i < 30; ++i) pixels[size_t(20) * w + i] = pixels[size_t(21) * w + i] = 0x80ff8040u;  // a flat run
  const auto* base = reinterpret_cast<const uint8_t*>(pixels.data());
  struct Case {
    SDL_Rect src;
    int tw, th, flip, x0, n;
  } cases[] = {{{0, 0, w, h}, 97, 71, 0, 0, 97},  {{0, 0, w, h}, 20, 13, 0, 0, 20},
               {{3, 5, 40, 30}, 61, 44, SDL_FLIP_HORIZONTAL, 0, 61}, {{0, 0, w, h}, 120, 90, SDL_FLIP_VERTICAL, 31, 50},
               {{7, 2, 33, 31}, 33, 31, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL, 4, 20}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tw << "x" << c.th << " flip " << c.flip);
    std::vector<ScaleColumn> columns(static_cast<size_t>(c.n));
    ScaleColumns(c.src, c.tw, c.flip, c.x0, c.n, columns.data());
    std::vector<uint32_t> row(static_cast<size_t>(c.n));
    for (int y = 0; y < c.th; ++y) {
      ScaleRow(base, w * 4, c.src, c.th, c.flip, y, columns.data(), c.n, row.data());
      const int dy = c.flip & SDL_FLIP_VERTICAL ? c.th - 1 - y : y;
      const float v = std::clamp((dy + 0.5f) * c.src.h / c.th - 0.5f, 0.f, float(c.src.h - 1));
      const int v0 = int(v), v1 = std::min(v0 + 1, c.src.h - 1), fy = int((v - float(v0)) * 256);
      for (int x = 0; x < c.n; ++x) {
        const ScaleColumn& col = columns[size_t(x)];
        auto at = [&](int sx, int sy) { return pixels[size_t(c.src.y + sy) * w + sx]; };
        const uint32_t a = at(col.x0, v0), b = at(col.x1, v0), cc = at(col.x0, v1), d = at(col.x1, v1);
        uint32_t want = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          auto ch = [&](uint32_t p) { return int((p >> shift) & 255); };
          const int top = ch(a) * (256 - col.fx) + ch(b) * col.fx, bottom = ch(cc) * (256 - col.fx) + ch(d) * col.fx;
          want |= uint32_t((top * (256 - fy) + bottom * fy + 32768) >> 16) << shift;
        }
        ASSERT_EQ(row[size_t(x)], want) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace ss::host
