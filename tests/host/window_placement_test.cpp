// Where the window opens: as large as the screen's usable area allows (3:2, up
// to 1440 x 960), centred; or where it was left, as long as all of it is on a
// display now. And the executable keeps its window in the settings file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/host_sdl/window_placement.h"

namespace ss::host {
namespace {

namespace fs = std::filesystem;

}  // namespace

void PrintTo(const ScreenRect& r, std::ostream* os) {
  *os << r.width << "x" << r.height << " at " << r.x << "," << r.y;
}

namespace {

TEST(WindowPlacement, FirstRunFitsTheUsableAreaAt3to2) {
  struct Case {
    const char* what;
    ScreenRect usable;
    FrameBorders frame;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"a laptop: 1366x768 less a 32-point panel, and a title bar", {0, 32, 1366, 736}, {28, 1, 1, 1},
       {153, 60, 1059, 706}},
      {"the same laptop without a window frame", {0, 0, 1366, 768}, {}, {107, 0, 1152, 768}},
      {"a big screen: never more than 1440x960", {0, 0, 2560, 1440}, {30, 0, 0, 0}, {560, 255, 1440, 960}},
      {"a tall, narrow screen", {0, 0, 800, 1280}, {}, {1, 374, 798, 532}},
      {"a second display to the right as the primary one", {1920, 0, 1280, 1024}, {}, {1921, 86, 1278, 852}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowChoice w = PlaceWindow({c.usable}, {}, c.frame);
    EXPECT_EQ(w.inside, c.expected);
    EXPECT_EQ(w.inside.width * 2, w.inside.height * 3);  // exactly 3:2
    EXPECT_FALSE(w.fullscreen);
    // All of it, frame included, on the usable area.
    EXPECT_GE(w.inside.x - c.frame.left, c.usable.x);
    EXPECT_GE(w.inside.y - c.frame.top, c.usable.y);
    EXPECT_LE(w.inside.x + w.inside.width + c.frame.right, c.usable.x + c.usable.width);
    EXPECT_LE(w.inside.y + w.inside.height + c.frame.bottom, c.usable.y + c.usable.height);
  }
}

TEST(WindowPlacement, ASavedWindowComesBackWhereItWasWhileItFits) {
  const std::vector<ScreenRect> displays = {{0, 0, 1920, 1080}, {1920, 0, 1366, 768}};
  struct Case {
    const char* what;
    WindowPlacement saved;
    ScreenRect expected;
    bool fullscreen;
  };
  const Case cases[] = {
      {"where it was", {1000, 700, 300, 200, false}, {300, 200, 1000, 700}, false},
      {"on the second display", {900, 600, 2100, 100, false}, {2100, 100, 900, 600}, false},
      {"fullscreen, with the size it had before", {1000, 700, 300, 200, true}, {300, 200, 1000, 700}, true},
      {"hanging over the edge: moved in", {1000, 700, 1200, 300, false}, {920, 300, 1000, 700}, false},
      {"too big for the small display it was on: made smaller", {1440, 960, 2000, 0, false},
       {1920, 0, 1366, 768}, false},
      {"on a display that is gone: centred on the primary one", {1000, 700, 5000, 200, false},
       {460, 190, 1000, 700}, false},
      {"no place known: centred", {1200, 800, std::nullopt, std::nullopt, false}, {360, 140, 1200, 800}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowChoice w = PlaceWindow(displays, c.saved, {});
    EXPECT_EQ(w.inside, c.expected);
    EXPECT_EQ(w.fullscreen, c.fullscreen);
  }
}

// The real executable, windowed on SDL's dummy display (1024x768): the window
// fits the display, and its size and place are kept in settings.json, not in
// the integer preferences; a broken settings file does not stop the game.
TEST(WindowPlacement, TheGameKeepsItsWindowInTheSettingsFile) {
  const fs::path dir = fs::temp_directory_path() / ("ss-window-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto run = [&](const std::string& extra) {
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(SUGARSPOON_EXE) +
                      "' --fixed-step --scene Demo --frames 3 --data-dir '" + dir.string() + "' " + extra +
                      " 2>'" + (dir / "err.txt").string() + "'";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  };
  auto settings = [&] {
    std::ifstream in(dir / "settings.json");
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false);
  };
  ASSERT_EQ(run(""), 0);
  nlohmann::json doc = settings();
  ASSERT_TRUE(doc.is_object()) << "no settings.json";
  EXPECT_EQ(doc["window"]["width"], 1023);
  EXPECT_EQ(doc["window"]["height"], 682);
  EXPECT_EQ(doc["window"]["fullscreen"], false);

  // A size the player chose comes back.
  std::ofstream(dir / "settings.json") << R"({"music": false, "window": {"width": 900, "height": 600, "x": 10, "y": 20}})";
  ASSERT_EQ(run(""), 0);
  doc = settings();
  EXPECT_EQ(doc["window"]["width"], 900);
  EXPECT_EQ(doc["window"]["height"], 600);
  EXPECT_EQ(doc["music"], false);

  // --size is a tester's: the window is that size and its place is not kept.
  ASSERT_EQ(run("--size 600x400"), 0);
  EXPECT_EQ(settings()["window"]["width"], 900);

  std::ofstream(dir / "settings.json") << "{ not json";
  ASSERT_EQ(run(""), 0);
  std::ifstream err(dir / "err.txt");
  std::stringstream e;
  e << err.rdbuf();
  EXPECT_NE(e.str().find("settings.json: not a settings file"), std::string::npos) << e.str();
  EXPECT_EQ(settings()["window"]["width"], 1023);
  // The preferences stay integers.
  std::ifstream prefs(dir / "prefs.json");
  std::stringstream p;
  p << prefs.rdbuf();
  nlohmann::json pj = nlohmann::json::parse(p.str().empty() ? "{}" : p.str(), nullptr, false);
  for (auto& [k, v] : pj.items()) EXPECT_TRUE(v.is_number_integer()) << k;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ss::host
