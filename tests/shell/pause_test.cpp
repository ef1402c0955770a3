// The game pauses as a phone game does in the background: with its window
// minimised or out of focus nothing moves, sounds hold where they are, and it
// all goes on from there when the window comes back.
#include <gtest/gtest.h>

#include "app/game_driver.h"
#include "platform/engine/state_dump.h"

namespace ss {
namespace {

nlohmann::json DumpWithoutFrame(GameDriver& d) {
  nlohmann::json j = DumpState(d.e());
  j.erase("frame");
  return j;
}

int CountTrace(const GameDriver& d, const std::string& event) {
  int n = 0;
  for (auto& r : d.trace()) n += r["event"] == event;
  return n;
}

TEST(WindowPause, TenSecondsAwayChangeNothingButTheFrameCount) {
  GameDriver d;
  ASSERT_TRUE(d.LoadScene("5.SweetMochi_1"));
  d.StepSeconds(3);  // the bowls are in; the hint hand bobs on a looping tween
  const size_t played = d.sounds().size();
  d.PressAt("SugarBowl");  // picked up with a click that would be over long before ten seconds
  d.WindowActive(false);
  d.Step();
  ASSERT_GT(d.sounds().size(), played);
  const nlohmann::json before = DumpWithoutFrame(d);
  const double t = d.e().clock.time, rt = d.e().clock.realTime;
  const int sounds = static_cast<int>(d.sounds().size());
  d.Step(600);
  EXPECT_EQ(DumpWithoutFrame(d), before);
  EXPECT_EQ(d.e().clock.time, t);
  EXPECT_EQ(d.e().clock.realTime, rt);
  EXPECT_EQ(static_cast<int>(d.sounds().size()), sounds);
  EXPECT_EQ(CountTrace(d, "paused"), 1);
  EXPECT_EQ(CountTrace(d, "resumed"), 0);

  d.WindowActive(true);
  d.Step(30);
  EXPECT_EQ(CountTrace(d, "resumed"), 1);
  EXPECT_GT(d.e().clock.time, t);
  EXPECT_NE(DumpWithoutFrame(d), before);
}

TEST(WindowPause, TheBackKeyAndTapsWhileAwayDoNothing) {
  GameDriver d;
  ASSERT_TRUE(d.LoadScene("1.MainMenu"));
  d.StepSeconds(2);
  const auto scenes = d.scenesLoaded();
  d.WindowActive(false);
  d.Step();
  d.Back();
  d.Step(10);
  d.Tap({0, 0, 0});
  d.Step(10);
  d.WindowActive(true);
  d.Step(5);
  EXPECT_EQ(d.scenesLoaded(), scenes);
  EXPECT_EQ(d.e().loadedScenes().size(), 1u);
}

}  // namespace
}  // namespace ss

namespace ss {
namespace {

// An audio backend that only remembers what it was told.
struct SwitchAudio : SilentAudio {
  std::vector<bool>* muted;
  explicit SwitchAudio(std::vector<bool>* m) : muted(m) {}
  void SetMuted(bool on) override { muted->push_back(on); }
};

TEST(SoundSwitch, TheKeySwitchesAllSoundOffAndOnAndRemembersIt) {
  GameDriver d;
  std::vector<bool> told;
  d.e().SetAudio(std::make_unique<SwitchAudio>(&told));
  ASSERT_TRUE(d.LoadScene("1.MainMenu"));
  d.Step(10);
  d.MuteKey();
  d.Step();
  EXPECT_TRUE(d.e().muted());
  EXPECT_EQ(d.e().prefs.GetInt("SoundOff"), 1);
  // A backend set later (the next run's device) starts silent too.
  std::vector<bool> later;
  d.e().SetAudio(std::make_unique<SwitchAudio>(&later));
  EXPECT_EQ(later, std::vector<bool>{true});
  d.MuteKey();
  d.Step();
  EXPECT_FALSE(d.e().muted());
  EXPECT_EQ(d.e().prefs.GetInt("SoundOff"), 0);
  EXPECT_EQ(later, (std::vector<bool>{true, false}));
  EXPECT_EQ(told, (std::vector<bool>{false, true}));  // told once at the start, then switched off
}

}  // namespace
}  // namespace ss
