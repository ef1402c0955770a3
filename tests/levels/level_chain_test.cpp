// Each recipe's levels follow one another through their next buttons, in the order
// of the scene list, and the last one leads back to the map. The links are read
// from the scene list itself, so a recipe's levels are checked as they are added.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_driver.h"
#include "shell/navigation/go_to_next_scene_direct.h"

namespace ss {
namespace {

struct Link {
  std::string scene;
  std::string next;
};

// "7.Baklava_2" belongs to the recipe "7.Baklava".
std::string RecipeOf(const std::string& scene) { return scene.substr(0, scene.rfind('_')); }

bool SceneFileExists(const std::string& scene) {
  return std::filesystem::exists(std::string(SUGARSPOON_SOURCE_ASSETS) + "/scenes/" + scene + ".json");
}

// Every level scene whose file exists, with the scene its next button must lead to.
std::vector<Link> LevelLinks() {
  GameDriver d;
  const std::vector<std::string>& list = d.e().sceneList();
  std::vector<Link> links;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& s = list[i];
    if (s.find('_') == std::string::npos || !isdigit(static_cast<unsigned char>(s[0])) || !SceneFileExists(s))
      continue;
    bool last = i + 1 == list.size() || RecipeOf(list[i + 1]) != RecipeOf(s);
    links.push_back({s, last ? "3.MapScene" : list[i + 1]});
  }
  return links;
}

class LevelChain : public ::testing::TestWithParam<Link> {};

TEST_P(LevelChain, NextButtonLeadsOn) {
  GameDriver d;
  ASSERT_TRUE(d.LoadScene(GetParam().scene));
  SceneObject* button = d.Find("NextButton");
  ASSERT_NE(button, nullptr);
  auto* go = button->GetComponent<GoToNextSceneDirect>();
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->nextSceneName, GetParam().next);
  EXPECT_TRUE(SceneFileExists(GetParam().next)) << GetParam().next << " has no scene file yet";
}

TEST(LevelChainList, HoldsTheFirstTwoRecipes) {
  std::vector<std::string> scenes;
  for (const Link& l : LevelLinks()) scenes.push_back(l.scene);
  for (const char* s : {"4.PavlovaCakeMaking_1", "4.PavlovaCakeMaking_4", "7.Baklava_1", "7.Baklava_4"})
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), s), scenes.end()) << s;
}

INSTANTIATE_TEST_SUITE_P(Recipes, LevelChain, ::testing::ValuesIn(LevelLinks()), [](const auto& info) {
  std::string n = info.param.scene;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
}  // namespace ss
