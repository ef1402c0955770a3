// The whole game as a child plays it first: the menu with its privacy popup, the
// story, the map, then every recipe in map order to its end, each opening the next,
// with the photo and the recipe book after each; played by the built-in player
// from a fresh data folder, which ends the play once the last recipe is done.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/autoplay/auto_player.h"
#include "platform/render/sprite_view.h"
#include "tests/shell/shell_test_util.h"

namespace ss {
namespace {

using namespace testing_shell;

TEST(WholeGame, AFreshFirstRunPlaysEveryRecipeInMapOrder) {
  DataFolder data;
  const std::vector<std::string> recipes = {"4.PavlovaCakeMaking", "5.SweetMochi", "6.GulabJamun",
                                            "7.Baklava", "8.CremeBrulee", "9.ApplePie"};
  {
    auto d = StartGame(data.path);
    ASSERT_TRUE(d->LoadScene("1.MainMenu"));
    AutoPlayer player(d->e());
    for (int frame = 0; frame < 60 * 60 * 40 && !player.finished(); ++frame) {
      FrameInput in;
      player.Feed(in);
      d->e().Frame(in, GameDriver::kStep, GameDriver::kStep);
    }
    ASSERT_TRUE(player.finished()) << player.status();
    for (auto& line : Logs().lines()) EXPECT_FALSE(line.error) << line.text;

    // Every level of every recipe, in order; the book and the map after each recipe.
    const std::vector<std::string> loads = d->scenesLoaded();
    size_t at = 0;
    auto next = [&](const std::string& scene) {
      auto it = std::find(loads.begin() + static_cast<long>(at), loads.end(), scene);
      EXPECT_NE(it, loads.end()) << scene << " not loaded after position " << at;
      if (it != loads.end()) at = static_cast<size_t>(it - loads.begin()) + 1;
    };
    for (const char* shell : {"1.MainMenu", "2.OpenningScene", "3.MapScene"}) next(shell);
    for (const std::string& r : recipes) {
      for (const std::string& scene : d->e().sceneList())
        if (scene.rfind(r + "_", 0) == 0) next(scene);
      next("ReceipeBook");
      next("3.MapScene");
    }
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(d->e().prefs.GetInt("Level" + std::to_string(k)), 1) << k;
    EXPECT_EQ(d->e().prefs.GetInt("FirstTimeGamePlay"), 1);
    EXPECT_EQ(d->e().prefs.GetInt("isOpenningScenePlayed"), 1);
    d->e().FinishBackgroundWork();  // the last photo, taken moments ago, is on the disk
    EXPECT_GE(std::distance(std::filesystem::directory_iterator(data.path / "screenshots"),
                            std::filesystem::directory_iterator()),
              6);
  }
  // After a restart every recipe on the map is open.
  auto again = StartGame(data.path);
  ASSERT_TRUE(again->LoadScene("3.MapScene"));
  again->Step();
  for (int j = 0; j < 6; ++j)
    EXPECT_EQ(again->Find("Recipe" + std::to_string(j))->GetComponent<SpriteView>()->color.a, 1.f) << j;
}

}  // namespace
}  // namespace ss
