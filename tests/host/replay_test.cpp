// Replay files: what parses, what is refused (with file and line), and how
// events turn into pointer input at their frames.
#include "platform/automation/replay.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "app/game_driver.h"

namespace ss {
namespace {

// Runs replay text through ParseReplay, unreadable paths through LoadReplayFile, and parsed events
// through a ReplayPlayer against a loaded scene. The parsing tests need no engine. The player test
// feeds one FrameInput per frame, lets the engine run that frame, and checks the collected inputs
// afterwards. Each event keeps the line it was read from, so a target that fails to resolve during
// play can still be traced to the replay text.
TEST(ReplayParse, ReadsEveryActionAndTargetForm) {
  std::vector<ReplayEvent> ev;
  std::string err;
  ASSERT_TRUE(ParseReplay("# a whole-line comment\n"
                          "\n"
                          "0 down 1.5 -2\n"
                          "  3   move   px 10 20   # trailing comment\r\n"
                          "3 move @Pan/PS\n"
                          "7 up\n"
                          "9 up @Baklava_1.sugerBowl\n"
                          "12 back\n"
                          "12 down @MapScene.arrayOfButtons[1]\n",
                          "r.txt", &ev, &err))
      << err;
  ASSERT_EQ(ev.size(), 7u);
  struct Want { long long frame; ReplayEvent::Action action; const char* target; int line; } want[] = {
      {0, ReplayEvent::Down, "1.5 -2", 3},       {3, ReplayEvent::Move, "px 10 20", 4},
      {3, ReplayEvent::Move, "@Pan/PS", 5},      {7, ReplayEvent::Up, "", 6},
      {9, ReplayEvent::Up, "@Baklava_1.sugerBowl", 7}, {12, ReplayEvent::Back, "", 8},
      {12, ReplayEvent::Down, "@MapScene.arrayOfButtons[1]", 9},
  };
  for (size_t i = 0; i < ev.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ev[i].frame, want[i].frame);
    EXPECT_EQ(ev[i].action, want[i].action);
    // The target is kept as text, without the padding, trailing comment or carriage return around
    // it.
    EXPECT_EQ(ev[i].target, want[i].target);
    EXPECT_EQ(ev[i].line, want[i].line);
  }
}

TEST(ReplayParse, RefusesWithFileAndLine) {
  // The index 4294967297 is 2^32 + 1, which would turn into a plausible 1 if it were cut to 32
  // bits.
  struct Case { const char* text; const char* message; } cases[] = {
      {"5\n", "r.txt:1: expected \"FRAME ACTION [TARGET]\""},
      {"x down 1 2\n", "r.txt:1: frame \"x\""},
      {"-1 down 1 2\n", "r.txt:1: frame \"-1\""},
      {"# ok\n2 jump 1 2\n", "r.txt:2: unknown action \"jump\""},
      {"1 down\n", "r.txt:1: down needs a target"},
      {"1 move\n", "r.txt:1: move needs a target"},
      {"1 back 2 3\n", "r.txt:1: back takes no target"},
      {"1 down 2\n", "r.txt:1: cannot read target \"2\""},
      {"1 down 2 y\n", "r.txt:1: cannot read target \"2 y\""},
      {"1 down px 3\n", "r.txt:1: cannot read target \"px 3\""},
      {"1 down @\n", "r.txt:1: cannot read target \"@\""},
      {"1 down 1 2 3\n", "r.txt:1: cannot read target"},
      {"1 down nan 2\n", "r.txt:1: cannot read target"},
      // What the resolver could not read later is refused here, at its line.
      {"1 down 0x10 0\n", "r.txt:1: cannot read target \"0x10 0\""},
      {"1 down inf 0\n", "r.txt:1: cannot read target"},
      {"1 down @MapScene.arrayOfButtons[1\n", "r.txt:1: cannot read target"},
      {"1 down @MapScene.arrayOfButtons[]\n", "r.txt:1: cannot read target"},
      {"1 down @MapScene.arrayOfButtons[4294967297]\n", "r.txt:1: cannot read target"},
      {"1 down @MapScene.arrayOfButtons[-1]\n", "r.txt:1: cannot read target"},
      {"10 down 1 2\n\n9 up\n", "r.txt:3: frame 9 comes after frame 10"},
  };
  for (auto c : cases) {
    std::vector<ReplayEvent> ev;
    std::string err;
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(ParseReplay(c.text, "r.txt", &ev, &err));
    // A match at position 0 is a prefix test, so entries may leave out the end of the message.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_TRUE(ev.empty());
  }
}

TEST(ReplayParse, ErrorLinesEchoLittleOfTheInputAndNoControlBytes) {
  std::vector<ReplayEvent> ev;
  std::string err;
  // A megabyte of index text, so an error that echoed the whole target would far exceed the 400
  // bytes allowed below.
  std::string huge(1 << 20, 'a');
  EXPECT_FALSE(ParseReplay("1 down @MapScene.arrayOfButtons[" + huge + "\n", "r.txt", &ev, &err));
  EXPECT_LT(err.size(), 400u);
  EXPECT_FALSE(ParseReplay("1 jump\x1b[2J\n", "r.txt", &ev, &err));
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  // The escape byte has to show up as the four printable characters \x1b, not just be dropped.
  EXPECT_NE(err.find("\\x1b"), std::string::npos) << err;
}

TEST(ReplayParse, UnreadableFileIsNamed) {
  std::vector<ReplayEvent> ev;
  std::string err;
  EXPECT_FALSE(LoadReplayFile("/no/such/replay.txt", &ev, &err));
  EXPECT_EQ(err, "/no/such/replay.txt: cannot read the replay file (no such file)");
  // This path exists but is a directory, so the reason given differs from that of a missing file.
  EXPECT_FALSE(LoadReplayFile("/tmp", &ev, &err));
  EXPECT_EQ(err, "/tmp: cannot read the replay file (not a file)");
}

TEST(ReplayPlayer, FeedsEventsAtTheirFramesInScreenPixels) {
  GameDriver d;
  std::string err;
  d.e().assets.SetRoot(SUGARSPOON_HOST_FIXTURES "/assets");
  ASSERT_TRUE(d.e().LoadSceneList(&err));
  ASSERT_TRUE(d.LoadScene("Shapes"));
  d.Find("Red")->SetLocalPosition({2, 1, 0});
  std::vector<ReplayEvent> ev;
  ASSERT_TRUE(ParseReplay("1 down @Red\n1 move 0 0\n2 up\n4 down px 10 20\n4 back\n5 move @Nobody\n", "r.txt", &ev,
                          &err));
  ReplayPlayer player(ev, "r.txt");
  std::vector<FrameInput> frames(6);
  for (long long f = 0; f < 6; ++f) {
    // Feeding comes before the engine's frame, so @Red is looked up in the scene as it stands then
    // and the frame receives the resulting input.
    player.Feed(f, frames[f]);
    d.e().Frame(frames[f], GameDriver::kStep, GameDriver::kStep);
  }
  // 1440 x 960 screen: 150 pixels a unit, origin bottom left.
  ASSERT_EQ(frames[1].pointer.size(), 2u);
  EXPECT_EQ(frames[1].pointer[0].type, PointerEvent::Down);
  // Red at world (2, 1) is 2 * 150 = 300 pixels right of and 1 * 150 = 150 above the screen centre
  // (720, 480).
  EXPECT_FLOAT_EQ(frames[1].pointer[0].screen.x, 720 + 300);
  EXPECT_FLOAT_EQ(frames[1].pointer[0].screen.y, 480 + 150);
  // The move to world 0 0 comes second, as in the text: events of one frame keep their order.
  EXPECT_FLOAT_EQ(frames[1].pointer[1].screen.x, 720);
  ASSERT_EQ(frames[2].pointer.size(), 1u);  // up where the pointer was
  EXPECT_EQ(frames[2].pointer[0].type, PointerEvent::Up);
  EXPECT_FLOAT_EQ(frames[2].pointer[0].screen.x, 720);
  EXPECT_TRUE(frames[3].pointer.empty());
  ASSERT_EQ(frames[4].pointer.size(), 1u);
  // A px target is already in screen pixels and passes through unscaled.
  EXPECT_FLOAT_EQ(frames[4].pointer[0].screen.x, 10);
  EXPECT_TRUE(frames[4].back);
  EXPECT_FALSE(frames[3].back);
  // An object that is not there: skipped, with file and line in the log.
  EXPECT_TRUE(frames[5].pointer.empty());
  // The failed lookup counts once here and once among the driver's errors, so loading and the
  // other events must have logged none.
  EXPECT_EQ(player.failures(), 1);
  EXPECT_EQ(d.errorCount(), 1u);
  EXPECT_NE(Logs().lines().back().text.find("r.txt:6"), std::string::npos);
  // A skipped event is still used up, so a failure at the end does not keep the replay from
  // finishing.
  EXPECT_TRUE(player.finished());
}

}  // namespace
}  // namespace ss
