// The whole apple pie recipe, chosen as recipe 5 on the map: the built-in player
// goes through the five levels, takes the photo, opens the recipe book with the
// pie's picture and goes back to the map; the mark of the recipe after it is written.
#include <gtest/gtest.h>

#include "app/game_driver.h"
#include "platform/autoplay/auto_player.h"
#include "platform/render/sprite_view.h"
#include "shell/scenes/map_scene.h"
#include "shell/services/ad_service.h"

namespace ss {
namespace {

TEST(ApplePieRecipe, PlayedThroughItMarksTheRecipeDoneAndShowsThePieInTheBook) {
  GameDriver d;
  AdService::ResetForNewRun();
  MapScene::selectedLevelNumber = 5;
  ASSERT_TRUE(d.LoadScene("9.ApplePie_1"));
  AutoPlayer player(d.e());
  std::string bookPicture;
  auto backOnMap = [&] {
    auto loads = d.scenesLoaded();
    return loads.size() > 1 && loads.back() == "3.MapScene";
  };
  for (int frame = 0; frame < 60 * 240 && !backOnMap() && !player.finished(); ++frame) {
    FrameInput in;
    player.Feed(in);
    d.e().Frame(in, GameDriver::kStep, GameDriver::kStep);
    if (SceneObject* pic = d.e().world.FindPath("Book/DishPic"))
      if (auto* s = pic->GetComponent<SpriteView>()) bookPicture = s->sprite.image;
  }
  ASSERT_TRUE(backOnMap()) << player.status();
  EXPECT_EQ(d.scenesLoaded(), (std::vector<std::string>{"9.ApplePie_1", "9.ApplePie_2", "9.ApplePie_3",
                                                        "9.ApplePie_4", "9.ApplePie_5", "ReceipeBook",
                                                        "3.MapScene"}));
  EXPECT_EQ(d.prefWrites(), (std::vector<std::pair<std::string, int>>{{"Level6", 1}}));
  EXPECT_EQ(bookPicture, "book/dish_apple_pie.svg");  // the crumble pie with cream, as baked
  for (auto& line : Logs().lines()) EXPECT_FALSE(line.error) << line.text;
}

}  // namespace
}  // namespace ss
