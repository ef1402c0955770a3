// Every scene file of the scene list loads on its own, gives every reference field
// of its scripts, and runs its first two seconds without an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/scene/scene_loader.h"
#include "app/game_driver.h"

namespace ss {
namespace {

std::vector<std::string> ScenesWithFiles() {
  const std::string root = SUGARSPOON_SOURCE_ASSETS;
  std::ifstream in(root + "/scenes/scenes.json");
  const nlohmann::json list = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (const auto& n : list["scenes"]) {
    std::string name = n.get<std::string>();
    if (std::filesystem::exists(root + "/scenes/" + name + ".json")) names.push_back(name);
  }
  return names;
}

class SceneFile : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneFile, LoadsWithEveryReferenceBoundAndRunsCleanly) {
  GameDriver d;
  SceneLoader loader(d.e());
  const int probeId = 9999;  // read only, never live
  SceneLoadResult r = loader.Load(GetParam(), probeId);
  ASSERT_TRUE(r.ok) << r.error;
  for (auto& u : r.unbound) ADD_FAILURE() << "unbound: " << u;
  d.e().world.DestroyScene(probeId, /*includingSurvivors=*/true);
  d.e().world.FlushDestroyed();
  // Woken and started, the scene's scripts find what they need.
  ASSERT_TRUE(d.LoadScene(GetParam()));
  d.StepSeconds(2);
  EXPECT_EQ(d.errorCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, SceneFile, ::testing::ValuesIn(ScenesWithFiles()), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

}  // namespace
}  // namespace ss
