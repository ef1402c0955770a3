// A child's first run, played by the built-in player from the menu through the
// popup, the story and the map into the first recipe; then a second run on the
// same data goes straight from the menu to the map.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/autoplay/auto_player.h"
#include "shell_test_util.h"

namespace ss {
namespace {

using namespace testing_shell;

TEST(FirstRun, AutoplayReachesTheFirstRecipeAndTheNextRunSkipsTheStory) {
  DataFolder data;
  {
    auto d = StartGame(data.path);
    ASSERT_TRUE(d->LoadScene("1.MainMenu"));
    AutoPlayer player(d->e());
    auto reached = [&] {
      return std::find(player.completedScenes().begin(), player.completedScenes().end(), "3.MapScene") !=
                 player.completedScenes().end() &&
             (d->e().IsLoaded("4.PavlovaCakeMaking_1") || d->errorCount() > 0);
    };
    for (int frame = 0; frame < 60 * 90 && !reached() && !player.finished(); ++frame) {
      FrameInput in;
      player.Feed(in);
      d->e().Frame(in, GameDriver::kStep, GameDriver::kStep);
    }
    ASSERT_TRUE(reached()) << player.status();
    const std::vector<std::string> flow = {"1.MainMenu", "2.OpenningScene", "3.MapScene"};
    EXPECT_TRUE(std::equal(flow.begin(), flow.end(), player.completedScenes().begin()));
    EXPECT_EQ(d->e().prefs.GetInt("FirstTimeGamePlay"), 1);
    EXPECT_EQ(d->e().prefs.GetInt("isOpenningScenePlayed"), 1);
    EXPECT_EQ(CountAdCalls("InitializeAds"), 1);
    for (auto& l : Logs().lines()) EXPECT_FALSE(l.error && l.text.rfind("Autoplay", 0) == 0) << l.text;
  }
  {
    auto d = StartGame(data.path);
    ASSERT_TRUE(d->LoadScene("1.MainMenu"));
    d->StepSeconds(1);
    EXPECT_FALSE(d->Find("PrivacyPopup")->activeSelf());
    d->TapAt("PlayButton");
    ASSERT_TRUE(StepUntilLoaded(*d, "3.MapScene", 120));
    EXPECT_EQ(CountLoads(*d, "2.OpenningScene"), 0);
  }
}

TEST(FirstRun, OnceTheLastRecipeIsDoneTheMapEndsThePlay) {
  DataFolder data;
  auto d = StartGame(data.path);
  for (int k = 1; k <= 6; ++k) d->e().prefs.SetInt("Level" + std::to_string(k), 1);
  ASSERT_TRUE(d->LoadScene("3.MapScene"));
  AutoPlayer player(d->e());
  for (int frame = 0; frame < 600 && !player.finished(); ++frame) {
    FrameInput in;
    player.Feed(in);
    d->e().Frame(in, GameDriver::kStep, GameDriver::kStep);
  }
  ASSERT_TRUE(player.finished());
  EXPECT_EQ(player.completedScenes(), std::vector<std::string>{"3.MapScene"});
  EXPECT_EQ(CountLoads(*d, "9.ApplePie_1"), 0);  // no recipe is started again
  EXPECT_EQ(d->errorCount(), 0u);
}

}  // namespace
}  // namespace ss
