// Every shell scene file loads on its own and gives every reference field of its scripts.
#include <gtest/gtest.h>

#include "platform/scene/scene_loader.h"
#include "platform/testing/game_driver.h"

namespace ss {
namespace {

class ShellSceneFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ShellSceneFile, LoadsWithEveryReferenceBound) {
  GameDriver d;
  SceneLoader loader(d.e());
  const int probeId = 9999;  // a scene that never goes live, only read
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

INSTANTIATE_TEST_SUITE_P(Shell, ShellSceneFile,
                         ::testing::Values("1.MainMenu", "2.OpenningScene", "3.MapScene", "LoadingScene",
                                           "7.Baklava_1"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace ss
