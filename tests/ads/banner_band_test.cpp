// The banner never covers the game: it stands in the window's border band
// above the view when that band is deep enough, and otherwise the view makes
// room for it. Checked on the frame as the window draws it.
#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/letterbox.h"
#include "tests/ads/ads_test_support.h"

namespace ss {
namespace {

using ads_testing::AdsGame;

TEST(BannerBand, TheViewKeepsRoomForTheBannerBesideIt) {
  const ViewBands banner{0.6f / kViewWorldHeight, 0};
  struct Case {
    int w, h;
    ViewBands bands;
    ViewRect view;
  };
  const Case cases[] = {
      {1440, 960, {}, {0, 0, 1440, 960}},          // no banner: the whole window
      {1440, 960, banner, {62, 83, 1316, 877}},    // a 3:2 window: the view makes room
      {1920, 1080, banner, {219, 93, 1481, 987}},  // wider: smaller still, centred
      {1440, 1200, banner, {0, 120, 1440, 960}},   // a tall window: the border band holds it
      {1440, 1020, banner, {21, 88, 1398, 932}},   // a band too shallow: room made
      {1440, 960, {0, 0.6f / kViewWorldHeight}, {62, 0, 1316, 877}},  // a banner below the view
  };
  for (const Case& c : cases) {
    ViewRect v = FitViewWithBands(c.w, c.h, c.bands);
    EXPECT_EQ(v, c.view) << c.w << "x" << c.h << ": " << v.width << "x" << v.height << " at " << v.x << "," << v.y;
    // Room for the banner above (below) the view, inside the window.
    EXPECT_GE(v.y, static_cast<int>(c.bands.top * v.height));
    EXPECT_GE(c.h - v.y - v.height, static_cast<int>(c.bands.bottom * v.height));
  }
}

struct Box {
  float x0, y0, x1, y1;
};
Box Bounds(const DrawCommand& c) {
  Box b{c.v[0].x, c.v[0].y, c.v[0].x, c.v[0].y};
  for (const DrawVertex& p : c.v) {
    b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
    b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// The ad test panel starts the ads; the loaded banner is drawn, in windows of
// both shapes, wholly outside the view and over the border.
TEST(BannerBand, TheLoadedBannerIsDrawnOutsideTheView) {
  AdsGame g;
  g.Open("AdsTestPanel");
  g.d.TapAt("Panel/StartButton");
  ASSERT_TRUE(g.StepUntilLogged("HandleAdLoaded event received"));
  g.d.Step();
  ASSERT_GT(Camera::bandAbove, 0.f);  // the banner asks for its band
  for (auto [w, h] : {std::pair{1440, 960}, std::pair{1440, 1200}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const ViewRect view = FitViewWithBands(w, h, {Camera::bandAbove / kViewWorldHeight, Camera::bandBelow / kViewWorldHeight});
    Camera::screenWidth = view.width;
    Camera::screenHeight = view.height;
    DrawList list;
    engine().BuildDrawList(list);
    Letterbox(list, view, w, h);
    size_t bannerCommands = 0, firstBanner = list.commands.size();
    for (size_t i = 0; i < list.commands.size(); ++i) {
      const DrawCommand& c = list.commands[i];
      if (!c.inBand) {
        EXPECT_EQ(bannerCommands, 0u) << "drawn after the banner: " << c.image << c.text;
        continue;
      }
      firstBanner = std::min(firstBanner, i);
      ++bannerCommands;
      Box b = Bounds(c);
      // Above the view, inside the window (a pixel of antialiasing allowed).
      EXPECT_LE(b.y1, view.y + 0.5f) << c.image << c.text;
      EXPECT_GE(b.y0, -0.5f) << c.image << c.text;
      EXPECT_GE(b.x0, view.x - 0.5f);
      EXPECT_LE(b.x1, view.x + view.width + 0.5f);
    }
    EXPECT_GE(bannerCommands, 2u);  // the strip and its text
    EXPECT_GT(firstBanner, 0u);
  }
  // Hidden, the banner leaves the whole window to the game again.
  g.d.TapAt("Panel/HideBannerButton");
  g.d.Step();
  EXPECT_EQ(Camera::bandAbove, 0.f);
  Camera::screenWidth = 1440;
  Camera::screenHeight = 960;
}

}  // namespace
}  // namespace ss
