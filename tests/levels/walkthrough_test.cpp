// Every scene with a walkthrough is played by the built-in player, headless from a
// fresh data folder, to its last step (which taps the way on) without an error; and
// walkthroughs written for a test (blocks over a scene's lists, faulty files) on the
// real scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "platform/autoplay/auto_player.h"
#include "app/game_driver.h"

namespace ss {
namespace {

// The list is built while the tests are registered, so a new .json in the walkthroughs folder gets
// its own test with no change here. The search does not go into subfolders, which keeps
// interrupts/always.json from being taken for a scene.
std::vector<std::string> ScenesWithWalkthroughs() {
  std::vector<std::string> names;
  for (auto& f : std::filesystem::directory_iterator(std::string(SUGARSPOON_SOURCE_ASSETS) + "/walkthroughs"))
    if (f.path().extension() == ".json") names.push_back(f.path().stem().string());
  // Directory order is unspecified; sorting keeps the test order the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

class WalkthroughTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WalkthroughTest, PlaysToItsLastStep) {
  GameDriver d;
  ASSERT_TRUE(d.LoadScene(GetParam()));
  AutoPlayer player(d.e());
  auto done = [&] {
    auto& c = player.completedScenes();
    return std::find(c.begin(), c.end(), GetParam()) != c.end();
  };
  // At most 10800 frames, three minutes at 60 a second. A player that stops early ends the loop at
  // once instead of running out the limit.
  for (int frame = 0; frame < 60 * 180 && !done() && !player.finished(); ++frame) {
    FrameInput in;
    player.Feed(in);
    d.e().Frame(in, GameDriver::kStep, GameDriver::kStep);
  }
  EXPECT_TRUE(done()) << "stuck at " << player.status();
  // rfind with position 0 matches only at the start of the line, so error lines that do not begin
  // with "Autoplay" do not fail this test.
  for (auto& line : Logs().lines()) EXPECT_FALSE(line.error && line.text.rfind("Autoplay", 0) == 0) << line.text;
  // Every loop stopped in the trace is one that was started and is still going.
  std::map<std::string, int> sounding;
  // A running count per clip: start, start, stop gives 1, 2, 1. A stop for a clip never started
  // begins at 0, drops to -1 and fails. Loops still sounding at the end are accepted.
  for (auto& s : d.sounds()) {
    if (s.kind == "loop") ++sounding[s.clip];
    if (s.kind == "stop_loop") EXPECT_GE(--sounding[s.clip], 0) << "frame " << s.frame << ": stop_loop \"" << s.clip << "\"";
  }
}

// The game's assets with these walkthroughs (and interrupts) in place of its own.
class OwnWalkthroughs {
 public:
  // The folder name is made of the process id and the scene, so parallel test processes keep
  // apart. Two objects for the same scene in one process would share a folder, so one must be gone
  // before the next is built.
  OwnWalkthroughs(const std::string& scene, const std::string& walkthrough, const std::string& interrupts = "") {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / ("ss_walkthroughs_" + std::to_string(::getpid()) + "_" + scene);
    fs::remove_all(root_);
    fs::create_directories(root_ / "walkthroughs" / "interrupts");
    // Everything except walkthroughs is linked, not copied. The assets path has to be absolute,
    // because a relative link target is resolved from the link's own folder.
    for (auto& entry : fs::directory_iterator(SUGARSPOON_SOURCE_ASSETS))
      if (entry.path().filename() != "walkthroughs") fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // player reads it.
    std::ofstream(root_ / "walkthroughs" / (scene + ".json")) << walkthrough;
    fs::path always = fs::path(SUGARSPOON_SOURCE_ASSETS) / "walkthroughs/interrupts/always.json";
    if (interrupts.empty()) fs::copy_file(always, root_ / "walkthroughs/interrupts/always.json");
    else std::ofstream(root_ / "walkthroughs/interrupts/always.json") << interrupts;
  }
  // remove_all deletes the links themselves and does not follow them, so the real assets stay.
  ~OwnWalkthroughs() { std::filesystem::remove_all(root_); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// Plays `scene` with the player until it completes the scene or stops.
bool PlayScene(GameDriver& d, AutoPlayer& player, const std::string& scene, int maxFrames) {
  for (int frame = 0; frame < maxFrames && !player.finished(); ++frame) {
    auto& c = player.completedScenes();
    if (std::find(c.begin(), c.end(), scene) != c.end()) return true;
    FrameInput in;
    player.Feed(in);
    d.e().Frame(in, GameDriver::kStep, GameDriver::kStep);
  }
  // The scene may be completed on the very last frame, or as the player finishes, after the loop's
  // own check.
  auto& c = player.completedScenes();
  return std::find(c.begin(), c.end(), scene) != c.end();
}

TEST(WalkthroughBlocksOnAScene, ForEachTapsEveryAreaAndWaitsForEveryBubble) {
  // The opening: each tap area in turn, then each dialog bubble's line as it shows.
  OwnWalkthroughs files("2.OpenningScene", R"({"steps": [
    {"wait_active": "Game/Indicator"},
    {"wait_seconds": 1.2},
    {"for_each": "@OpenningScene.arrayOfAreaToTap", "as": "area", "steps": [
      {"tap": "@area"},
      {"wait_seconds": 0.8}
    ]},
    {"for_each": "@OpenningScene.arrayOfDialog", "steps": [{"wait_active": "@item/Line", "max_seconds": 10}]},
    {"wait_active": "Game/NextButton", "max_seconds": 30},
    {"wait_seconds": 1.0},
    {"tap": "@Game/NextButton"}
  ]})");
  GameDriver d;
  // The root is switched before the scene loads and the player is built, so both use the test's
  // folder.
  d.e().assets.SetRoot(files.root());
  ASSERT_TRUE(d.LoadScene("2.OpenningScene"));
  AutoPlayer player(d.e());
  EXPECT_TRUE(PlayScene(d, player, "2.OpenningScene", 60 * 90)) << "stuck at " << player.status();
  for (auto& line : Logs().lines()) EXPECT_FALSE(line.error && line.text.rfind("Autoplay", 0) == 0) << line.text;
}

TEST(WalkthroughBlocksOnAScene, AFaultyFileStopsThePlayerWithWhereAndWhy) {
  struct Case {
    std::string walkthrough, interrupts, error;
  };
  // Steps count from 1 and nest: "step 2, step 1" is the first step inside the second. The
  // for_each case is a well-formed file that names a field holding false, so its message gives the
  // scene and not a file path.
  const Case cases[] = {
      {R"({"steps": [{"wait_seconds": 1.1}, {"repeat": 4, "steps": [{"drag": "@TissuePlate", "to": "@Tray", "frames": "30"}]}]})",
       "",
       R"(Autoplay: assets/walkthroughs/7.Baklava_3.json: step 2, step 1: field "frames" must be a whole number, not "30")"},
      {R"({"steps": [{"wait_seconds": "1.1"}]})", "",
       R"(Autoplay: assets/walkthroughs/7.Baklava_3.json: step 1: field "wait_seconds" must be a number, not "1.1")"},
      {R"({"steps": [{"repeat": "x", "steps": []}]})", "",
       R"(Autoplay: assets/walkthroughs/7.Baklava_3.json: step 1: field "repeat" must be a whole number, 0 or more, not "x")"},
      {R"({"steps": [{"for_each": "@Baklava_3.isTissuePlaced", "steps": [{"tap": "@item"}]}]})", "",
       R"(Autoplay: 7.Baklava_3: step 1: @Baklava_3.isTissuePlaced is not a list but false)"},
      {R"({"steps": [{"wait_seconds": 0.5}, {"tap": "@Tray"}]})", R"({"interrupts": [{"when_active": 7, "tap": "@Tray"}]})",
       R"(Autoplay: assets/walkthroughs/interrupts/always.json: interrupt 1: field "when_active" must be a text, not 7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walkthrough);
    // Built inside the loop, so each case's folder is removed before the next one reuses its name.
    OwnWalkthroughs files("7.Baklava_3", c.walkthrough, c.interrupts);
    GameDriver d;
    d.e().assets.SetRoot(files.root());
    ASSERT_TRUE(d.LoadScene("7.Baklava_3"));
    AutoPlayer player(d.e());
    // The result is ignored, since only the logged line matters.
    EXPECT_NO_THROW(PlayScene(d, player, "7.Baklava_3", 120));
    EXPECT_TRUE(d.Logged(c.error)) << "logged instead:\n" << [] {
      std::string all;
      for (auto& line : Logs().lines())
        if (line.error) all += line.text + "\n";
      return all;
    }();
  }
}

INSTANTIATE_TEST_SUITE_P(AllScenes, WalkthroughTest, ::testing::ValuesIn(ScenesWithWalkthroughs()),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores:
                           // "7.Baklava_3" becomes "7_Baklava_3".
                           std::string n = info.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace ss
