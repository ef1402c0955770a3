// Each recipe's levels follow one another through their next buttons, and the
// last one leads back to the map.
#include <gtest/gtest.h>

#include "app/game_driver.h"
#include "shell/navigation/go_to_next_scene_direct.h"

namespace ss {
namespace {

struct Link {
  const char* scene;
  const char* next;
};

class LevelChain : public ::testing::TestWithParam<Link> {};

TEST_P(LevelChain, NextButtonLeadsOn) {
  GameDriver d;
  ASSERT_TRUE(d.LoadScene(GetParam().scene));
  SceneObject* button = d.Find("NextButton");
  ASSERT_NE(button, nullptr);
  auto* go = button->GetComponent<GoToNextSceneDirect>();
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->nextSceneName, GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, LevelChain,
    ::testing::Values(Link{"4.PavlovaCakeMaking_1", "4.PavlovaCakeMaking_2"},
                      Link{"4.PavlovaCakeMaking_2", "4.PavlovaCakeMaking_3"},
                      Link{"4.PavlovaCakeMaking_3", "4.PavlovaCakeMaking_4"},
                      Link{"4.PavlovaCakeMaking_4", "3.MapScene"}, Link{"6.GulabJamun_1", "6.GulabJamun_2"},
                      Link{"6.GulabJamun_2", "6.GulabJamun_3"}, Link{"6.GulabJamun_3", "6.GulabJamun_4"},
                      Link{"7.Baklava_1", "7.Baklava_2"},
                      Link{"7.Baklava_2", "7.Baklava_3"}, Link{"7.Baklava_3", "7.Baklava_4"},
                      Link{"7.Baklava_4", "3.MapScene"}),
    [](const auto& info) {
      std::string n = info.param.scene;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

}  // namespace
}  // namespace ss
