// Every scene with a walkthrough is played by the built-in player, headless from a
// fresh data folder, to its last step (which taps the way on) without an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/autoplay/auto_player.h"
#include "app/game_driver.h"

namespace ss {
namespace {

std::vector<std::string> ScenesWithWalkthroughs() {
  std::vector<std::string> names;
  for (auto& f : std::filesystem::directory_iterator(std::string(SUGARSPOON_SOURCE_ASSETS) + "/walkthroughs"))
    if (f.path().extension() == ".json") names.push_back(f.path().stem().string());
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
  for (int frame = 0; frame < 60 * 180 && !done() && !player.finished(); ++frame) {
    FrameInput in;
    player.Feed(in);
    d.e().Frame(in, GameDriver::kStep, GameDriver::kStep);
  }
  EXPECT_TRUE(done()) << "stuck at " << player.status();
  for (auto& line : Logs().lines()) EXPECT_FALSE(line.error && line.text.rfind("Autoplay", 0) == 0) << line.text;
}

INSTANTIATE_TEST_SUITE_P(AllScenes, WalkthroughTest, ::testing::ValuesIn(ScenesWithWalkthroughs()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace ss
