// The whole Pavlova recipe: from a fresh data folder the built-in player goes from the map through the four levels back to the
// map; after a restart the map shows sweet mochi open, and only that.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "platform/autoplay/auto_player.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/scene_loader.h"
#include "app/game_driver.h"
#include "shell/services/ad_service.h"
#include "shell/scenes/map_scene.h"

namespace ss {
namespace {

// A data folder that outlives one run of the game.
struct DataFolder {
  std::filesystem::path path;
  DataFolder() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("sugarspoon-pavlova-" + std::to_string(rd()));
  }
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

TEST(PavlovaRecipe, PlayedFromTheMapItOpensSweetMochiAndOnlyThat) {
  DataFolder data;
  {
    GameDriver d(data.path);
    AdService::ResetForNewRun();
    MapScene::selectedLevelNumber = 0;
    ASSERT_TRUE(d.LoadScene("3.MapScene"));
    AutoPlayer player(d.e());
    auto backOnMap = [&] {
      auto loads = d.scenesLoaded();
      return loads.size() > 1 && loads.back() == "3.MapScene";
    };
    for (int frame = 0; frame < 60 * 240 && !backOnMap() && !player.finished(); ++frame) {
      FrameInput in;
      player.Feed(in);
      d.e().Frame(in, GameDriver::kStep, GameDriver::kStep);
    }
    ASSERT_TRUE(backOnMap()) << player.status();
    EXPECT_EQ(d.scenesLoaded(),
              (std::vector<std::string>{"3.MapScene", "4.PavlovaCakeMaking_1", "4.PavlovaCakeMaking_2",
                                        "4.PavlovaCakeMaking_3", "4.PavlovaCakeMaking_4", "ReceipeBook",
                                        "3.MapScene"}));
    EXPECT_EQ(d.prefWrites(), (std::vector<std::pair<std::string, int>>{{"Level1", 1}}));
    for (auto& line : Logs().lines()) EXPECT_FALSE(line.error) << line.text;
  }
  GameDriver again(data.path);
  ASSERT_TRUE(again.LoadScene("3.MapScene"));
  again.Step();
  for (int j = 0; j < 6; ++j) {
    float alpha = again.Find("Recipe" + std::to_string(j))->GetComponent<SpriteView>()->color.a;
    EXPECT_EQ(alpha == 1.f, j <= 1) << "recipe " << j;
  }
}

}  // namespace
}  // namespace ss
