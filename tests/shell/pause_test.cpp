// The game pauses as a phone game does in the background: with its window
// minimised or out of focus nothing moves, sounds hold where they are, and it
// all goes on from there when the window comes back.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_driver.h"
#include "platform/engine/state_dump.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"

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

// The screen may change size while the game stands still (the banner hidden as a
// full-screen ad opens, the window resized or put in fullscreen): the fade over the
// scene still covers the whole new screen, not the old one's size in its corner.
TEST(WindowPause, TheFadeCoversTheScreenThatChangedSizeMeanwhile) {
  GameDriver d;
  ASSERT_TRUE(d.LoadScene("4.PavlovaCakeMaking_1"));
  Camera::screenWidth = 1316, Camera::screenHeight = 877;  // the view beside a banner
  d.Step(2);                                               // the scene fades in
  d.e().SetPaused(PauseReason::FullScreenAd, true);
  Camera::screenWidth = 1440, Camera::screenHeight = 960;  // the banner gone: the whole window
  d.Step(3);
  DrawList list;
  d.e().BuildDrawList(list);
  const DrawCommand* fade = nullptr;
  for (const DrawCommand& c : list.commands)
    if (c.image == "shell_extra/fader_cocoa.svg") fade = &c;
  ASSERT_NE(fade, nullptr);
  EXPECT_GT(fade->color.a, 0.9f);  // still covering the scene
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const DrawVertex& v : fade->v)
    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  EXPECT_FLOAT_EQ(x0, 0);
  EXPECT_FLOAT_EQ(y0, 0);
  EXPECT_FLOAT_EQ(x1, 1440);
  EXPECT_FLOAT_EQ(y1, 960);
  d.e().SetPaused(PauseReason::FullScreenAd, false);
}

}  // namespace
}  // namespace ss
