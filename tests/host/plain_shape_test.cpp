// Lines and plain-colour shapes at any angle are drawn by every renderer, with
// smooth edges: the knife's cut lines, a turned bar.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/line_drawer.h"
#include "platform/ui/widgets.h"
#include "render_harness.h"

namespace ss::test {
namespace {

// 480 x 320 pixels show 9.6 x 6.4 world units: 50 pixels a unit, origin in the middle.
constexpr float kPpu = 50;
int ScreenX(float x) { return static_cast<int>(std::lround(240 + x * kPpu)); }
int ScreenY(float y) { return static_cast<int>(std::lround(160 - y * kPpu)); }

// The shapes drawn, each in red or green on black.
struct Shape {
  const char* name;
  bool line;            // the cut line (red), else the plain bar (green)
  Vec3 a, b;            // the line's two points
  float turn;           // the bar's turn about z, degrees
  float rowInk;         // pixels of colour summed across a row through the middle
  Vec2 along[3];        // world points on the shape's middle line
  Vec2 outside;         // a world point just off it
};

const Shape kShapes[] = {
    // 0.2 units wide: 10 pixels across.
    {"vertical line", true, {0, -2, 0}, {0, 2, 0}, 0, 10, {{0, -1.5f}, {0, 0}, {0, 1.5f}}, {0.3f, 0}},
    {"vertical line drawn upwards from below", true, {0.5f, 2, 0}, {0.5f, -2, 0}, 0, 10,
     {{0.5f, -1}, {0.5f, 0}, {0.5f, 1}}, {0.8f, 0}},
    // Slope 3/4: across a row the 10 pixels take 10 / sin(36.87) = 16.7.
    {"diagonal line", true, {-2, -1.5f, 0}, {2, 1.5f, 0}, 0, 16.67f, {{-1, -0.75f}, {0, 0}, {1.2f, 0.9f}},
     {0, 0.4f}},
    {"steep line to the left", true, {0.4f, -2, 0}, {-0.4f, 2, 0}, 0, 10.2f, {{0.3f, -1.5f}, {0, 0}, {-0.3f, 1.5f}},
     {0.4f, 0}},
    // 4 x 0.4 units: 20 pixels thick, 28.3 across a row at 45 degrees.
    {"bar turned 45", false, {}, {}, 45, 28.28f, {{-1, -1}, {0, 0}, {1.2f, 1.2f}}, {0.5f, -0.5f}},
    {"bar turned 90", false, {}, {}, 90, 20, {{0, -1.5f}, {0, 0}, {0, 1.5f}}, {0.6f, 0}},
    // Nearly lying: a row crosses it along its length, 20 / sin(20) = 58.5 pixels.
    {"bar turned -20", false, {}, {}, -20, 58.48f, {{-1.5f, 0.546f}, {0, 0}, {1.5f, -0.546f}}, {0, 0.6f}},
};

float Channel(Px p, bool red) { return static_cast<float>(red ? p.r : p.g); }

// The GPU driver (Mesa, loaded at run time) keeps allocations of its own that the
// leak checker reports at exit: the sanitizer build draws with the software renderers.
#if defined(__SANITIZE_ADDRESS__)
const std::vector<Backend> kBackends = {Backend::SoftwareTexture, Backend::Canvas};
#else
const std::vector<Backend> kBackends = {Backend::SoftwareTexture, Backend::Canvas, Backend::Gpu};
#endif

TEST(PlainShapes, EveryRendererDrawsThemAtAnyAngleWithSmoothEdges) {
  for (Backend backend : kBackends) {
    RenderHarness h("Shapes", 480, 320, backend);
    if (!h.ready()) {
      // No GPU renderer on this machine (no EGL driver): the other two still ran.
      std::cout << "[ note ] no " << BackendName(backend) << " renderer here; not drawn with it\n";
      continue;
    }
    h.Find("Red")->SetActive(false);
    SceneObject* cut = h.Find("Cut");
    SceneObject* bar = h.Find("PlainBar");
    for (const Shape& s : kShapes) {
      SCOPED_TRACE(testing::Message() << BackendName(backend) << ": " << s.name);
      cut->SetActive(s.line);
      bar->SetActive(!s.line);
      if (s.line) {
        auto* l = cut->GetComponent<LineDrawer>();
        l->SetPosition(0, s.a);
        l->SetPosition(1, s.b);
      } else {
        bar->SetLocalEulerAngles({0, 0, s.turn});
      }
      const Picture p = h.Render();
      // The shape's colour all along its middle, nothing beside it.
      for (Vec2 w : s.along) {
        const Px px = p.At(ScreenX(w.x), ScreenY(w.y));
        EXPECT_GT(Channel(px, s.line), 245) << "at " << w.x << ", " << w.y;
      }
      const Px off = p.At(ScreenX(s.outside.x), ScreenY(s.outside.y));
      EXPECT_LT(off.r + off.g + off.b, 10);
      // Across the middle row: as many pixels of colour as the shape is wide there.
      float ink = 0;
      for (int x = 0; x < p.w; ++x) ink += Channel(p.At(x, 160), s.line) / 255;
      EXPECT_NEAR(ink, s.rowInk, 1.0);
      // Where the edges slant across the rows they are soft: partly coloured pixels
      // on both sides, on about every row.
      const bool slanted = s.line ? s.a.x != s.b.x : std::fmod(s.turn, 90.f) != 0;
      if (slanted) {
        int soft = 0;
        for (int y = 150; y < 170; ++y)
          for (int x = 0; x < p.w; ++x) {
            const float c = Channel(p.At(x, y), s.line);
            soft += c > 20 && c < 235;
          }
        EXPECT_GE(soft, 30);
      }
    }
  }
}

}  // namespace
}  // namespace ss::test
