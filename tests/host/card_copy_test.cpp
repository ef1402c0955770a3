// Drawing on the graphics card, a picture that stands still at a size of its own is
// drawn from a copy at exactly that size, made once: it looks as the picture scaled
// anew would, wherever it moves, however it is tinted or mirrored, and a picture
// whose size changes every frame gets none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/render/sprite_view.h"
#include "render_harness.h"

namespace ss::test {
namespace {

// 480 x 320 pixels show 9.6 x 6.4 world units: 50 pixels a unit, origin in the middle.
constexpr float kPpu = 50;

// The GPU driver keeps allocations of its own that the leak checker reports at exit.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_THE_LEAK_CHECKER() GTEST_SKIP() << "the sanitizer build draws with the software renderers"
#else
#define SKIP_UNDER_THE_LEAK_CHECKER() (void)0
#endif

bool Purplish(Px p) { return p.r > 40 && p.b > 40; }

// The halves picture (red left, blue right) at a quarter of the screen: 240 x 160
// pixels, rasterised at a larger size and so scaled when drawn.
struct Halves {
  explicit Halves(Backend backend) : h("Shapes", 480, 320, backend) {
    if (!h.ready()) return;
    h.Find("Red")->SetActive(false);
    halves = h.Find("Halves");
    halves->SetActive(true);
    halves->SetLocalScale({0.5f, 0.5f, 1});
  }
  RenderHarness h;
  SceneObject* halves = nullptr;
};

struct Case {
  const char* what;
  float x, y;
  Color tint;
  bool flip;
};
const Case kCases[] = {
    {"in the middle", 0, 0, {1, 1, 1, 1}, false},
    {"moved by whole pixels", 1, -0.5f, {1, 1, 1, 1}, false},
    {"moved by parts of a pixel", -0.33f, 0.71f, {1, 1, 1, 1}, false},
    {"tinted and half seen", 0, 0, {1, 0.5f, 1, 0.5f}, false},
    {"mirrored", 0.5f, 0, {1, 1, 1, 1}, true},
};

// Each case drawn by the backend; and after each, the card's copies kept (one engine
// at a time: the harnesses draw one after the other).
std::vector<Picture> DrawCases(Backend backend, std::vector<size_t>* copies) {
  Halves one(backend);
  std::vector<Picture> drawn;
  if (!one.h.ready()) return drawn;
  for (const Case& c : kCases) {
    one.halves->SetLocalPosition({c.x, c.y, 0});
    auto* s = one.halves->GetComponent<SpriteView>();
    s->color = c.tint;
    s->flipX = c.flip;
    // Its first frame, then a frame once it has stood still for a moment (a fifth of a second).
    drawn.push_back(one.h.Render());
    for (int frame = 1; frame < 12; ++frame) one.h.Render();
    drawn.push_back(one.h.Render());
    if (copies) copies->push_back(one.h.renderer().cardCopies());
  }
  return drawn;
}

TEST(CardCopies, AStillPictureIsCopiedOnceAndDrawnAsTheCanvasDrawsIt) {
  SKIP_UNDER_THE_LEAK_CHECKER();
  std::vector<size_t> copies;
  const std::vector<Picture> gpu = DrawCases(Backend::Gpu, &copies);
  if (gpu.empty()) GTEST_SKIP() << "no GPU renderer here (no EGL driver)";
  const std::vector<Picture> canvas = DrawCases(Backend::Canvas, nullptr);
  ASSERT_EQ(gpu.size(), canvas.size());
  for (size_t i = 0; i < gpu.size(); ++i) {
    const Case& c = kCases[i / 2];
    SCOPED_TRACE(testing::Message() << c.what << (i % 2 ? ", standing still" : ", its first frame"));
    const Picture& a = gpu[i];
    const Picture& b = canvas[i];
    // Where the canvas puts it (it draws in whole pixels too), to the pixel.
    const auto box = a.Bounds(Lit), theirs = b.Bounds(Lit);
    EXPECT_NEAR(box.x0, theirs.x0, 1);
    EXPECT_NEAR(box.x1, theirs.x1, 1);
    EXPECT_NEAR(box.y0, theirs.y0, 1);
    EXPECT_NEAR(box.y1, theirs.y1, 1);
    EXPECT_NEAR(box.width(), 240, 1);
    EXPECT_NEAR(box.height(), 160, 1);
    EXPECT_NEAR(box.cx(), 240 + c.x * kPpu, 1);
    // The same colours: red on the left (the right when mirrored), tinted.
    const int left = box.x0 + 20, right = box.x1 - 20, y = (box.y0 + box.y1) / 2;
    for (int x : {left, right}) {
      const Px p = a.At(x, y), q = b.At(x, y);
      EXPECT_NEAR(p.r, q.r, 3) << "at " << x;
      EXPECT_NEAR(p.g, q.g, 3) << "at " << x;
      EXPECT_NEAR(p.b, q.b, 3) << "at " << x;
    }
    EXPECT_EQ(a.At(left, y).r > a.At(left, y).b, !c.flip);
    // Smoothly scaled as before: the line between the halves is a column or two.
    EXPECT_LE(a.Bounds(Purplish).width(), 2);
  }
  // One copy serves every frame of it, moved, tinted or mirrored.
  for (size_t n : copies) EXPECT_EQ(n, 1u);
  // Its very first frame was drawn before there was a copy, scaled anew: the copy
  // looks the same.
  int off = 0;
  for (size_t k = 0; k < gpu[0].rgba.size(); ++k) off += std::abs(gpu[0].rgba[k] - gpu[1].rgba[k]) > 8;
  EXPECT_LE(off, 8) << "channels off by more than 8";
}

TEST(CardCopies, APictureChangingSizeEveryFrameIsScaledAnewWithoutACopyAFrame) {
  SKIP_UNDER_THE_LEAK_CHECKER();
  Halves gpu(Backend::Gpu);
  if (!gpu.h.ready()) GTEST_SKIP() << "no GPU renderer here (no EGL driver)";
  for (int frame = 0; frame < 30; ++frame) {
    const float k = 0.5f + 0.01f * frame;  // 240 pixels wide, then 244.8, 249.6...
    gpu.halves->SetLocalScale({k, k, 1});
    const auto box = gpu.h.Render().Bounds(Lit);
    EXPECT_NEAR(box.width(), 480 * k, 1.5) << "frame " << frame;
  }
  // It never stood still long enough for a copy.
  EXPECT_EQ(gpu.h.renderer().cardCopies(), 0u);
}

}  // namespace
}  // namespace ss::test
