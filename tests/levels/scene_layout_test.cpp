// Where things stand on screen as a level is played by its walkthrough: what the
// child uses stays in the view, and the next button, when it comes, covers none of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/game_driver.h"
#include "platform/autoplay/auto_player.h"
#include "platform/render/sprite_view.h"
#include "platform/ui/widgets.h"
#include "shell/services/ad_service.h"

namespace ss {
namespace {

// The camera's view: 9.6 x 6.4 units about the origin.
bool InView(const BoxBounds& b) {
  return b.min().x >= -4.8f && b.max().x <= 4.8f && b.min().y >= -3.2f && b.max().y <= 3.2f;
}

BoxBounds BoundsOf(GameDriver& d, const std::string& path) {
  SceneObject* o = d.Find(path);
  EXPECT_NE(o, nullptr) << path;
  if (!o) return {};
  if (auto* s = o->GetComponent<SpriteView>()) return s->bounds();
  if (auto* f = o->GetComponent<FillImage>()) return f->bounds();
  ADD_FAILURE() << path << " draws nothing";
  return {};
}

// Plays the scene's walkthrough until `until` holds; false if it never does.
bool PlayUntil(GameDriver& d, const std::string& scene, const std::function<bool()>& until) {
  AdService::ResetForNewRun();
  if (!d.LoadScene(scene)) return false;
  AutoPlayer player(d.e());
  for (int frame = 0; frame < 60 * 180 && !player.finished(); ++frame) {
    if (until()) return true;
    FrameInput in;
    player.Feed(in);
    d.e().Frame(in, GameDriver::kStep, GameDriver::kStep);
  }
  return until();
}

TEST(SceneLayout, SweetMochi5KeepsTheBoardOfBallsInViewWhileTheSlabIsAside) {
  GameDriver d;
  // The slab slides to x -1.1 for the filling, carrying the waiting balls and their board.
  ASSERT_TRUE(PlayUntil(d, "5.SweetMochi_5", [&] { return d.Find("WoodenSlab")->position().x <= -1.1f + 1e-4f; }));
  std::vector<std::string> shown = {"WoodenSlab", "WoodenSlab/BallBoard"};
  for (int i = 1; i < 6; ++i) shown.push_back("WoodenSlab/Ball (" + std::to_string(i) + ")");
  for (const auto& path : shown) EXPECT_TRUE(InView(BoundsOf(d, path))) << path;
}

struct NextButtonCase {
  const char* scene;
  std::vector<std::string> uncovered;  // what the next button must leave free
};

class NextButtonPlace : public ::testing::TestWithParam<NextButtonCase> {};

TEST_P(NextButtonPlace, ItCoversNothingTheChildUses) {
  GameDriver d;
  ASSERT_TRUE(PlayUntil(d, GetParam().scene, [&] { return d.Find("NextButton")->activeInHierarchy(); }));
  d.StepSeconds(1.5f);  // what moves at the end has come to rest
  const BoxBounds button = BoundsOf(d, "NextButton");
  EXPECT_TRUE(InView(button));
  for (const auto& path : GetParam().uncovered) EXPECT_FALSE(button.Intersects(BoundsOf(d, path))) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NextButtonPlace,
    ::testing::Values(NextButtonCase{"9.ApplePie_1", {"Basket", "Peeler", "Peeler/Crank", "Slab"}},
                      NextButtonCase{"9.ApplePie_2", {"Hand", "WoodenTray"}}),
    [](const auto& info) { return std::string(info.param.scene).substr(2); });

}  // namespace
}  // namespace ss
