// The short monkey budget of CI: a few sessions on every scene that has a file,
// plus proof that the checks catch what they are meant to catch and that a
// session's replay file brings back exactly the same run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/game_driver.h"
#include "shell/levels/level_controller.h"
#include "tests/monkey/monkey_session.h"

namespace ss {
namespace {

// Runs random play against the real scenes and tests the tools that judge it. Each scene with a
// file gets sessions from fixed seeds, and a session counts as passed only when its result is ok.
// The replay and break tests both borrow the first present scene: one plays a session twice and
// compares the results, the other damages a running game between BeforeFrame and AfterFrame and
// looks for the matching failure text. They share one list of allowed errors, loaded once.
constexpr int kSessionsPerScene = 4;
constexpr int kFramesPerSession = 3000;  // 50 s of game time each

// The list is loaded on the first call and kept for the whole process. A failed load is reported
// in the test that happened to ask first, and later callers get the same list without a second
// report.
const AllowedErrors& Allowed() {
  static AllowedErrors allowed = [] {
    AllowedErrors a;
    std::string why;
    if (!a.Load(SUGARSPOON_MONKEY_ALLOWED, &why)) ADD_FAILURE() << why;
    return a;
  }();
  return allowed;
}

std::vector<std::string> PresentScenes(bool tell = false) {
  std::vector<std::string> present, missing;
  ScenesOnDisk(&present, &missing);
  if (tell)
    for (auto& m : missing) std::printf("[ monkey   ] skipped %s: no scene file yet\n", m.c_str());
  return present;
}

class MonkeyShort : public ::testing::TestWithParam<std::string> {};

TEST_P(MonkeyShort, SurvivesAChild) {
  for (int i = 0; i < kSessionsPerScene; ++i) {
    MonkeySettings s;
    s.scene = GetParam();
    // Seeds 1000 to 1003 are the same on every run, so a failing session can be started again from
    // its seed alone.
    s.seed = 1000 + i;
    s.frames = kFramesPerSession;
    s.outDir = std::filesystem::current_path() / "monkey-out";
    MonkeyResult r = RunMonkeySession(s, Allowed());
    // EXPECT rather than ASSERT, so a failing seed does not keep the remaining seeds from running.
    EXPECT_TRUE(r.ok) << r.failure << " while " << r.gesture << "; replay: " << r.replayFile;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MonkeyShort, ::testing::ValuesIn(PresentScenes(true)), [](const auto& info) {
  // GoogleTest accepts only letters, digits and underscores in test names, so "1.MainMenu" becomes
  // "1_MainMenu". Two scenes that differ only in punctuation would end up with the same name.
  std::string n = info.param;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(MonkeyReplay, AReplayFileRunsTheSameSessionAgain) {
  auto scenes = PresentScenes();
  ASSERT_FALSE(scenes.empty());
  MonkeySettings s;
  s.scene = scenes.front();
  s.seed = 77;
  s.frames = 900;
  // outDir stays empty here, so the lines for the replay come from the result in memory and not
  // from a file.
  MonkeyResult first = RunMonkeySession(s, Allowed());
  ASSERT_TRUE(first.ok) << first.failure;
  ASSERT_GT(first.replay.size(), 20u);  // the monkey really did something

  auto file = std::filesystem::temp_directory_path() / "sugarspoon-monkey-replay-test.replay";
  {
    // The inner scope closes the stream, which flushes the lines to disk before the replay reads
    // them.
    std::ofstream out(file);
    for (auto& line : first.replay) out << line << "\n";
  }
  MonkeyResult again = ReplayMonkeyFile(s.scene, s.seed, file, s.frames, Allowed());
  // Removed before the checks, because a failing ASSERT leaves the test at once and would leave
  // the file behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(again.ok) << again.failure;
  EXPECT_EQ(again.framesRun, first.framesRun);
  EXPECT_EQ(again.scenes, first.scenes);
  EXPECT_EQ(again.finalState, first.finalState);  // every object and field, exactly
}

// A level script whose record can be forced into a broken state.
class BrokenLevel : public LevelController {
  SS_SCRIPT(BrokenLevel)
 public:
  void HoldWithoutStop(SceneObject* item) {
    selectedItem = item;
    stop = false;
  }
};

struct BreakCase {
  const char* name;
  std::function<void(GameDriver&)> breakIt;
  const char* expected;  // part of the failure text; empty: no failure
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class MonkeyChecksCatch : public ::testing::TestWithParam<BreakCase> {};

TEST_P(MonkeyChecksCatch, TheBreak) {
  auto scenes = PresentScenes();
  ASSERT_FALSE(scenes.empty());
  GameDriver d;
  ASSERT_TRUE(d.LoadScene(scenes.front()));
  d.Step();
  MonkeyChecks checks(Allowed());
  // The order matters: the state before the frame is noted first, then the break happens, then one
  // step runs with it in place.
  checks.BeforeFrame();
  GetParam().breakIt(d);
  d.Step();
  std::string failure = checks.AfterFrame(scenes.front());
  // An empty text needs its own exact comparison, since find("") succeeds in any string and would
  // let every failure pass.
  if (*GetParam().expected == 0) EXPECT_EQ(failure, "");
  else EXPECT_NE(failure.find(GetParam().expected), std::string::npos) << "got: \"" << failure << "\"";
}

SceneObject* AnyObject() { return engine().world.roots().back(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MonkeyChecksCatch,
    ::testing::Values(
        BreakCase{"ErrorLogged", [](GameDriver&) { LogError("something broke"); }, "error logged: something broke"},
        BreakCase{"MissingListedSceneFileIsAllowed",
                  [](GameDriver& d) {
                    for (auto& name : d.e().sceneList())
                      if (!d.e().assets.Exists("scenes/" + name + ".json")) {
                        LogError("assets/scenes/" + name + ".json: cannot open x");
                        break;
                      }
                  },
                  ""},
        BreakCase{"PresentSceneFileThatCannotOpenIsNot",
                  [](GameDriver& d) {
                    // The loaded scene certainly has its file, so the same kind of message as in
                    // the case above must not be excused here.
                    LogError("assets/scenes/" + d.e().loadedScenes().front().name + ".json: cannot open x");
                  },
                  "error logged: assets/scenes/"},
        BreakCase{"NonFinitePosition",
                  [](GameDriver&) {
                    AnyObject()->SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
                  },
                  "non-finite position"},
        BreakCase{"HeldButNotStopped",
                  [](GameDriver&) {
                    auto* level = AnyObject()->AddComponent<BrokenLevel>();
                    level->HoldWithoutStop(AnyObject());
                  },
                  "but is not stopped"},
        BreakCase{"FrameCountStuck", [](GameDriver& d) { d.e().clock.frameCount -= 1; }, "frame count went"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ss
