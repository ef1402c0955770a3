// The shared sound manager on a real level: the loop it starts, replaces and stops is
// what the trace says, and stopping when no loop sounds traces nothing.
#include <gtest/gtest.h>

#include "app/game_driver.h"
#include "shell/services/sound_manager.h"

namespace ss {
namespace {

TEST(SoundManagerLoop, TracesTheLoopsThatReallySound) {
  GameDriver d;
  ASSERT_TRUE(d.LoadScene("7.Baklava_1"));
  d.Step();
  SoundManager* s = SoundManager::instance.get();
  ASSERT_NE(s, nullptr);
  std::string err;
  SoundClipRef brush = d.e().assets.Clip("brush_loop", &err), boil = d.e().assets.Clip("boil_loop", &err);
  ASSERT_TRUE(brush && boil) << err;

  const size_t start = d.sounds().size();
  s->StopLoop();        // nothing sounds yet
  s->PlayLoop(brush);   // nothing to stop first
  s->PlayLoop(boil);    // replaces the brush
  d.Step();
  s->StopLoop();
  s->StopLoop();        // already quiet
  s->PlayLoop(nullptr);
  s->PlayLoop(brush);
  s->PlayLoop(nullptr);  // stops it, starts nothing
  std::vector<std::string> records;
  for (size_t i = start; i < d.sounds().size(); ++i) records.push_back(d.sounds()[i].kind + " " + d.sounds()[i].clip);
  EXPECT_EQ(records, (std::vector<std::string>{"loop brush_loop", "stop_loop brush_loop", "loop boil_loop",
                                               "stop_loop boil_loop", "loop brush_loop", "stop_loop brush_loop"}));
  EXPECT_FALSE(s->isLoopPlaying());
}

}  // namespace
}  // namespace ss
