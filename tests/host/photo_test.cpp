// The camera button's photo through the real host: a round thing in the scene is
// round in the saved 1920 x 1080 file (the 3:2 view kept in its shape, the border
// at its sides, the rows from the bottom up after the PPM header) and in the photo
// that flies off the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/game_driver.h"
#include "platform/host_sdl/sdl_host.h"
#include "platform/render/letterbox.h"
#include "shell/services/screen_recorder.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  void Add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
  double cx() const { return (x0 + x1 + 1) / 2.0; }
};

// The whitish pixels (the disc) of RGB or RGBA rows within columns [from, to).
Box WhiteBox(const uint8_t* pixels, int w, int h, int channels, int from, int to) {
  Box b;
  for (int y = 0; y < h; ++y)
    for (int x = from; x < to; ++x) {
      const uint8_t* p = pixels + (static_cast<size_t>(y) * w + x) * channels;
      if (p[0] > 127 && p[1] > 127 && p[2] > 127) b.Add(x, y);  // half way up the soft edge
    }
  return b;
}

TEST(Photo, ARoundThingIsRoundInTheFileAndInThePhotoOnScreen) {
  GameDriver d;
  d.e().assets.SetRoot(SUGARSPOON_HOST_FIXTURES "/assets");
  std::string err;
  ASSERT_TRUE(d.e().LoadSceneList(&err)) << err;
  host::SdlHost sdl;
  host::HostConfig config;
  config.headless = true;
  config.width = 480, config.height = 320;  // the game's own 3:2 shape
  ASSERT_TRUE(sdl.Start(config, SUGARSPOON_HOST_FIXTURES "/assets", &err)) << err;
  d.e().host = sdl.Services(d.e());
  ASSERT_TRUE(d.LoadScene("PhotoBooth"));
  d.Step();
  auto* recorder = d.Script<ScreenRecorder>();
  ASSERT_NE(recorder, nullptr);
  recorder->takeScreenShot();

  // The photo on screen, on the frame after the press (nearly at full size).
  d.Step();
  DrawList list;
  d.e().BuildDrawList(list);
  std::vector<uint8_t> screen;
  ASSERT_TRUE(sdl.ReadBack(list, &screen));
  const Box shown = WhiteBox(screen.data(), 480, 320, 4, 0, 480);
  EXPECT_GT(shown.width(), 80);  // the disc is 100 pixels across in the scene
  EXPECT_NEAR(shown.width(), shown.height(), 2);
  EXPECT_NEAR(shown.cx(), 240, 2);

  // The file.
  const fs::path file = d.dataDir() / "screenshots" / "screen_1920x1080_0.ppm";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
    d.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::string bytes = ReadFile(file);
  const std::string header = "P6\n1920 1080\n255\n";
  ASSERT_EQ(bytes.size(), header.size() + size_t(3) * 1920 * 1080);
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  const auto* rgb = reinterpret_cast<const uint8_t*>(bytes.data() + header.size());
  // The view is 1620 x 1080 in the middle: the disc 2 of its 6.4 units, 337.5 pixels.
  const Box disc = WhiteBox(rgb, 1920, 1080, 3, 0, 1920);
  EXPECT_NEAR(disc.width(), disc.height(), 2);
  EXPECT_NEAR(disc.height(), 337.5, 4);
  EXPECT_NEAR(disc.cx(), 960, 3);
  // The border at both sides, as the window's: its colour, the lighter line next to the view.
  const ViewRect view = FitView(1920, 1080);
  EXPECT_EQ(view.x, 150);
  auto colourAt = [&](int x, int y) {
    const uint8_t* p = rgb + (static_cast<size_t>(y) * 1920 + x) * 3;
    return Color{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
  };
  for (int x : {0, 100, 1800, 1919})
    for (int y : {0, 540, 1079}) {
      SCOPED_TRACE(testing::Message() << "border at " << x << ", " << y);
      EXPECT_NEAR(colourAt(x, y).r, BorderColour().r, 0.01);
      EXPECT_NEAR(colourAt(x, y).g, BorderColour().g, 0.01);
    }
  EXPECT_NEAR(colourAt(148, 540).r, BorderEdgeColour().r, 0.01);
  EXPECT_NEAR(colourAt(1771, 540).r, BorderEdgeColour().r, 0.01);
  // Rows from the bottom up: the red mark near the top of the view is in the file's last rows.
  Box mark;
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) {
      const uint8_t* p = rgb + (static_cast<size_t>(y) * 1920 + x) * 3;
      if (p[0] > 200 && p[1] < 60 && p[2] < 60) mark.Add(x, y);
    }
  EXPECT_GT(mark.y0, 1080 - 130);
  EXPECT_LT(mark.y1, 1080 - 30);
  EXPECT_EQ(d.errorCount(), 0u);
}

}  // namespace
}  // namespace ss::test
