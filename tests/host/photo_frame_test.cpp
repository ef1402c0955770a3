// The photo's frame: the frame is drawn once, into the photo, and the photo then
// stands in for it under the photo on the screen, on every renderer. Only for the
// very commands it was drawn from; the screen's picture is the same either way.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/camera.h"
#include "render_harness.h"

namespace ss::test {
namespace {

constexpr int kW = 480, kH = 320;

// As in plain_shape_test: the GPU driver's own allocations read as leaks.
#if defined(__SANITIZE_ADDRESS__)
const std::vector<Backend> kBackends = {Backend::SoftwareTexture, Backend::Canvas};
#else
const std::vector<Backend> kBackends = {Backend::SoftwareTexture, Backend::Canvas, Backend::Gpu};
#endif

DrawCommand Quad(const char* image, float x0, float y0, float x1, float y1, float alpha = 1) {
  DrawCommand c;
  c.image = image;
  c.color = {1, 1, 1, alpha};
  c.v[0] = {x0, y1, 0, 1}, c.v[1] = {x1, y1, 1, 1}, c.v[2] = {x1, y0, 1, 0}, c.v[3] = {x0, y0, 0, 0};
  c.pixelWidth = x1 - x0, c.pixelHeight = y1 - y0;
  return c;
}

struct Case {
  const char* name;
  bool fadedOverlay;  // a fader at alpha 0 over everything, in the photo and over it
  bool discMoved;     // the disc moved between the photo and the screen's draw
  bool standsIn;
};

TEST(PhotoFrame, ThePhotoStandsInForTheVeryFrameItWasTakenOf) {
  const Case cases[] = {
      {"the frame as taken", false, false, true},
      {"a closed fader drawn over both", true, false, true},
      {"the disc moved since", false, true, false},
  };
  for (Backend backend : kBackends)
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << BackendName(backend) << ": " << k.name);
      RenderHarness h("PhotoBooth", kW, kH, backend);
      if (!h.ready()) {
        std::cout << "[ note ] no " << BackendName(backend) << " renderer here\n";
        break;
      }
      Camera::screenWidth = kW, Camera::screenHeight = kH;
      DrawList taken;
      h.driver().e().BuildDrawList(taken);
      ASSERT_GE(taken.commands.size(), 2u);
      const DrawCommand fader = Quad("test/white.svg", 0, 0, kW, kH, 0);
      if (k.fadedOverlay) taken.commands.push_back(fader);

      // Taken as the game takes it: into a texture of its own on the graphics card,
      // else where the screen is drawn.
      host::DrawListRenderer& r = h.renderer();
      SDL_Texture* drawn = r.DrawToNewTexture(taken);
      if (drawn) {
        r.images().SetMemoryTexture("mem:photo", drawn, kW, kH);
      } else {
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(r.RenderToPixels(taken, &rgba));
        r.images().SetMemoryImage("mem:photo", rgba, kW, kH);
      }
      r.KeepUnder("mem:photo", taken, drawn, 0, 0);

      // The screen: the frame, the photo flying off in the top left quarter (the
      // disc in the middle shows beside it), the fader over all.
      DrawList screen = taken;
      if (k.fadedOverlay) screen.commands.pop_back();
      if (k.discMoved)
        for (auto& c : screen.commands)
          if (c.image == "test/disc.svg")
            for (auto& p : c.v) p.x += 30;
      screen.commands.push_back(Quad("mem:photo", 10.5f, 8.25f, 250.25f, 168.5f));
      if (k.fadedOverlay) screen.commands.push_back(fader);

      const size_t before = r.stoodIn();
      std::vector<uint8_t> once, full;
      ASSERT_TRUE(r.RenderToPixels(screen, &once));
      EXPECT_EQ(r.stoodIn() - before, k.standsIn ? 1u : 0u);
      ASSERT_TRUE(r.RenderToPixels(screen, &full));  // (kept for one draw only)
      EXPECT_EQ(r.stoodIn() - before, k.standsIn ? 1u : 0u);
      ASSERT_EQ(once.size(), full.size());
      size_t differ = 0;
      for (size_t i = 0; i < once.size(); ++i) differ += once[i] != full[i];
      EXPECT_EQ(differ, 0u);
    }
}

}  // namespace
}  // namespace ss::test
