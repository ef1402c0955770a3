// A broken environment, in process: missing and truncated asset files, a data
// folder that cannot be written, and navigation to a scene that does not exist.
// Each gives exactly one clear error line naming what is wrong, and the game goes
// on running the scene it had. (The process-level cases — no audio device, a
// read-only data folder, a full disk for screenshots, a missing scene at start —
// are in tools/bad_environment.sh.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/game_driver.h"
#include "recipes/baklava/Baklava_1.h"
#include "shell/navigation/back_button_script.h"
#include "shell/navigation/go_to_next_scene_direct.h"

namespace ss {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScene = "7.Baklava_1";  // sprites, sounds, prefabs and a next button
constexpr const char* kFallback = "Demo";        // on screen before the broken load; loaded whole

// A private copy of the assets that one case may break.
class BrokenAssets {
 public:
  BrokenAssets() : root_(fs::temp_directory_path() / ("sugarspoon-assets-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::copy(SUGARSPOON_SOURCE_ASSETS, root_, fs::copy_options::recursive);
  }
  ~BrokenAssets() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }
  void Remove(const std::string& rel) { fs::remove(root_ / rel); }
  void Truncate(const std::string& rel, double keep) {
    auto size = fs::file_size(root_ / rel);
    fs::resize_file(root_ / rel, static_cast<uintmax_t>(size * keep));
  }

 private:
  fs::path root_;
};

std::vector<std::string> ErrorsSince(size_t from) {
  std::vector<std::string> out;
  auto& lines = Logs().lines();
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].error) out.push_back(lines[i].text);
  return out;
}

struct BrokenFile {
  const char* name;
  std::function<void(BrokenAssets&)> breakIt;
  std::vector<std::string> mentions;  // what the one error line must name
};
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }

class BrokenAsset : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenAsset, OneClearErrorAndTheGameGoesOn) {
  BrokenAssets assets;
  GetParam().breakIt(assets);
  GameDriver d;
  ASSERT_TRUE(d.LoadScene(kFallback));  // from the whole assets
  d.Step(5);
  d.e().assets.SetRoot(assets.root());  // and now a file goes bad
  size_t before = Logs().lines().size();

  EXPECT_FALSE(d.LoadScene(kScene));
  auto errors = ErrorsSince(before);
  ASSERT_EQ(errors.size(), 1u) << "expected one error line";
  for (auto& part : GetParam().mentions) EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];

  // Nothing of the broken scene is left, and the one on screen keeps running.
  EXPECT_TRUE(d.e().IsLoaded(kFallback));
  EXPECT_FALSE(d.e().IsLoaded(kScene));
  long long frame = d.e().clock.frameCount;
  d.Tap({0, 0, 0});
  d.Step(60);
  EXPECT_EQ(d.e().clock.frameCount, frame + 61);
  EXPECT_EQ(ErrorsSince(before).size(), 1u);
  EXPECT_EQ(d.Script<Baklava_1>(), nullptr);  // nothing of the broken scene went live
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenAsset,
    ::testing::Values(
        BrokenFile{"MissingSprite", [](BrokenAssets& a) { a.Remove("sprites/baklava/sugar_bowl.svg"); },
                   {"7.Baklava_1.json", "SugarBowl", "baklava/sugar_bowl.svg"}},
        BrokenFile{"MissingSound", [](BrokenAssets& a) { a.Remove("sounds/pour_sugar.wav"); },
                   {"7.Baklava_1.json", "sugerPouringSound", "pour_sugar"}},
        BrokenFile{"TruncatedSound", [](BrokenAssets& a) { a.Truncate("sounds/pour_lemon.wav", 0.01); },
                   {"7.Baklava_1.json", "lemonPouringSound", "pour_lemon"}},
        BrokenFile{"TruncatedSceneFile", [](BrokenAssets& a) { a.Truncate("scenes/7.Baklava_1.json", 0.5); },
                   {"7.Baklava_1.json", "malformed JSON"}},
        BrokenFile{"EmptySceneFile", [](BrokenAssets& a) { a.Truncate("scenes/7.Baklava_1.json", 0); },
                   {"7.Baklava_1.json", "malformed JSON"}},
        BrokenFile{"MissingSceneFile", [](BrokenAssets& a) { a.Remove("scenes/7.Baklava_1.json"); },
                   {"7.Baklava_1.json", "cannot open"}},
        BrokenFile{"MissingSharedPiece", [](BrokenAssets& a) { a.Remove("scenes/shared/stove.json"); },
                   {"7.Baklava_1.json", "shared/stove.json"}},
        BrokenFile{"TruncatedSharedPiece", [](BrokenAssets& a) { a.Truncate("scenes/shared/hint_hand.json", 0.6); },
                   {"7.Baklava_1.json", "shared/hint_hand.json"}},
        BrokenFile{"TruncatedParticlePresets",
                   [](BrokenAssets& a) { a.Truncate("scenes/shared/particles.json", 0.5); },
                   {"7.Baklava_1.json", "particles.json"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrokenSceneList, TruncatedListSaysWhichFile) {
  BrokenAssets assets;
  assets.Truncate("scenes/scenes.json", 0.5);
  GameDriver d;
  d.e().assets.SetRoot(assets.root());
  std::string why;
  EXPECT_FALSE(d.e().LoadSceneList(&why));
  EXPECT_NE(why.find("scenes.json"), std::string::npos) << why;
}

// Navigation to a scene name that is not in the list: the next button's fade
// and load, and the back key's load at once.
TEST(UnknownSceneFromNavigation, NextButtonLogsOnceAndTheLevelStays) {
  GameDriver d;
  ASSERT_TRUE(d.LoadScene(kScene));
  d.Step();
  auto* next = d.Script<GoToNextSceneDirect>();
  ASSERT_NE(next, nullptr);
  next->nextSceneName = "NoSuchScene";
  next->object()->SetActive(true);
  d.Step();
  size_t before = Logs().lines().size();
  d.TapAt(next->object()->Path());
  d.StepSeconds(5);  // the fade, the wait, the load
  auto errors = ErrorsSince(before);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"NoSuchScene\""), std::string::npos) << errors[0];
  EXPECT_TRUE(d.e().IsLoaded(kScene));
  d.Step(30);
  EXPECT_EQ(ErrorsSince(before).size(), 1u);
}

TEST(UnknownSceneFromNavigation, BackKeyLogsOnceAndTheLevelStays) {
  GameDriver d;
  ASSERT_TRUE(d.LoadScene(kScene));
  d.Step();
  auto* back = d.Script<BackButtonScript>();
  ASSERT_NE(back, nullptr) << kScene << " has no back key";
  back->goToSceneName = "NoSuchScene";
  size_t before = Logs().lines().size();
  d.Back();
  d.Step(30);
  auto errors = ErrorsSince(before);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"NoSuchScene\""), std::string::npos) << errors[0];
  EXPECT_TRUE(d.e().IsLoaded(kScene));
}

// Preferences into a folder that cannot be written: each write says so once,
// the value still holds for the rest of the run, and nothing is left behind.
TEST(UnwritableDataFolder, PreferenceWritesLogAndTheRunGoesOn) {
  fs::path dir = fs::temp_directory_path() / ("sugarspoon-unwritable-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "not-a-folder") << "x"; }
  GameDriver d(dir);
  Prefs prefs;
  prefs.Open(dir / "not-a-folder" / "prefs.json");  // its folder is a file: no write can succeed
  size_t before = Logs().lines().size();
  prefs.SetInt("Level4", 1);
  auto errors = ErrorsSince(before);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("prefs.json"), std::string::npos) << errors[0];
  EXPECT_EQ(prefs.GetInt("Level4"), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ss
