// The recipe map on its real scene: which recipes open, the flight and the
// scroll's timing, the engine loop, the sound cut and the way into a recipe.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/render/sprite_view.h"
#include "shell/scenes/map_scene.h"
#include "shell/navigation/splash_controller.h"
#include "shell_test_util.h"

namespace ss {
namespace {

using namespace testing_shell;

// Plays the recipe map through taps and reads the outcome from the plane's animation, the scroll's
// objects, the sound log and the scene's own state. Open must come first in a test: it builds a
// fresh game, writes the marks before the scene loads, and fills in the driver and map pointers
// the helpers rely on. Recipes count from 0 while the plane's animations count from 1.
// MapScene::selectedLevelNumber is static and outlives each game, so tests set it themselves where
// an old value could mislead.
class MapSceneTest : public ::testing::Test {
 protected:
  // Starts the map with these recipes marked open ("Level" + k = 1).
  void Open(std::initializer_list<int> marks = {}) {
    d.reset();  // one engine: the old driver goes before the new one starts
    d = StartGame();
    for (int k : marks) d->e().prefs.SetInt("Level" + std::to_string(k), 1);
    ASSERT_TRUE(d->LoadScene("3.MapScene"));
    d->StepSeconds(1.2f);
    map = d->Script<MapScene>();
    ASSERT_NE(map, nullptr);
  }
  void TapRecipe(int j) { d->TapAt("Recipe" + std::to_string(j)); }
  std::string PlaneState() { return d->Find("AeroPlane")->GetComponent<Animator>()->currentState(); }
  float Alpha(int j) { return d->Find("Recipe" + std::to_string(j))->GetComponent<SpriteView>()->color.a; }
  bool Active(const char* path) { return d->Find(path)->activeInHierarchy(); }
  std::unique_ptr<GameDriver> d;
  // Belongs to the running scene, so it is valid only until the next Open or scene change.
  MapScene* map = nullptr;
};

TEST_F(MapSceneTest, AFirstRunReactsOnlyToRecipeZero) {
  Open();
  MapScene::selectedLevelNumber = 0;
  for (int j = 1; j < 6; ++j) {
    EXPECT_LT(Alpha(j), 1.f);
    TapRecipe(j);
    // A tap the map accepts stops it until the scroll has closed again, so not being stopped shows
    // that the tap was ignored.
    EXPECT_FALSE(map->isStopped()) << j;
  }
  EXPECT_EQ(d->CountSounds("effect"), 0);
  EXPECT_EQ(PlaneState(), "Parked");
  TapRecipe(0);
  EXPECT_TRUE(map->isStopped());
  EXPECT_EQ(d->CountSounds("effect", "click"), 1);
  EXPECT_EQ(PlaneState(), "AeroPlaneAnimation_1");
  EXPECT_EQ(MapScene::selectedLevelNumber, 0);
}

// A locked recipe carries a padlock; it goes when the recipe opens, and it takes
// no touch: the button still reacts only when open.
TEST_F(MapSceneTest, LockedRecipesShowAPadlockThatGoesWhenTheyOpen) {
  auto padlock = [&](int j) -> SpriteView* {
    SceneObject* lock = d->Find("Recipe" + std::to_string(j) + "/Lock");
    return lock ? lock->GetComponent<SpriteView>() : nullptr;
  };
  Open({2});
  EXPECT_EQ(padlock(0), nullptr);  // the first recipe is always open
  for (int j = 1; j < 6; ++j) {
    SCOPED_TRACE(j);
    ASSERT_NE(padlock(j), nullptr);
    EXPECT_EQ(padlock(j)->sprite.image, "map/lock.svg");
    EXPECT_EQ(padlock(j)->enabled, j != 2);
    EXPECT_EQ(padlock(j)->color.a, 1.f);  // the padlock itself is not faded
  }
  // A touch on a padlock of a locked recipe does nothing.
  d->Tap(d->PositionOf("Recipe3/Lock"));
  d->Step();
  EXPECT_FALSE(map->isStopped());
  EXPECT_EQ(d->CountSounds("effect"), 0);
}

TEST_F(MapSceneTest, AWrittenMarkOpensItsRecipe) {
  Open({1, 4});
  // Full opacity must match the open set exactly: 1 and 4 through their marks, and 0 without one.
  for (int j = 0; j < 6; ++j) EXPECT_EQ(Alpha(j) == 1.f, j == 0 || j == 1 || j == 4) << j;
  TapRecipe(1);
  EXPECT_EQ(PlaneState(), "AeroPlaneAnimation_2");
  EXPECT_EQ(MapScene::selectedLevelNumber, 1);
  // The scroll shows recipe 1's pictures.
  d->StepSeconds(0.6f);
  // The flight to recipe 1 takes 0.2 + 0.3 * 1 = 0.5 s, so after 0.6 s the scroll is already up.
  EXPECT_EQ(d->Find("Scroll/Title")->GetComponent<SpriteView>()->sprite.image, "shell_extra/title_mochi.svg");
  EXPECT_EQ(d->Find("Scroll/Description")->GetComponent<SpriteView>()->sprite.image, "shell_extra/text_mochi.svg");
  EXPECT_EQ(d->Find("Scroll/MiddleLayer")->GetComponent<SpriteView>()->sprite.image, "map/dish_mochi.svg");
}

// Touches while the plane flies or the scroll is up are ignored; the buttons come
// 1.2 s after the scroll; back closes it and the map takes touches 1.2 s later.
TEST_F(MapSceneTest, ScrollTimingAndIgnoredTouches) {
  Open({2});
  TapRecipe(2);
  const double touched = d->e().clock.time;
  d->Step(5);
  TapRecipe(0);  // mid-flight
  EXPECT_EQ(MapScene::selectedLevelNumber, 2);
  EXPECT_EQ(PlaneState(), "AeroPlaneAnimation_3");
  ASSERT_TRUE(d->StepUntil([&] { return Active("Scroll"); }, 200));
  const double opened = d->e().clock.time;
  // For recipe 2 this is 0.8 s. The condition is only looked at between frames, hence the
  // tolerance of one and a half steps.
  EXPECT_NEAR(opened - touched, 0.2 + 0.3 * 2, 1.5 * GameDriver::kStep);
  EXPECT_EQ(d->CountSounds("effect", "paper_scroll"), 1);
  EXPECT_EQ(d->Find("Scroll")->GetComponent<Animator>()->currentState(), "ScrollerOpening");
  TapRecipe(0);  // under the open scroll
  EXPECT_EQ(MapScene::selectedLevelNumber, 2);
  ASSERT_TRUE(d->StepUntil([&] { return Active("Scroll/BackButton"); }, 200));
  EXPECT_NEAR(d->e().clock.time - opened, 1.2, 1.5 * GameDriver::kStep);
  EXPECT_TRUE(Active("Scroll/OkButton"));
  d->Step();
  d->TapAt("Scroll/BackButton");
  const double closing = d->e().clock.time;
  EXPECT_EQ(d->Find("Scroll")->GetComponent<Animator>()->currentState(), "ScrollerClosing");
  EXPECT_FALSE(Active("Scroll/BackButton"));
  EXPECT_FALSE(Active("Scroll/OkButton"));
  // The count covers the whole test: one rustle for opening and one for closing.
  EXPECT_EQ(d->CountSounds("effect", "paper_scroll"), 2);
  TapRecipe(0);  // still closing
  EXPECT_EQ(MapScene::selectedLevelNumber, 2);
  ASSERT_TRUE(d->StepUntil([&] { return !map->isStopped(); }, 200));
  EXPECT_NEAR(d->e().clock.time - closing, 1.2, 1.5 * GameDriver::kStep);
  EXPECT_FALSE(Active("Scroll"));
  // The same tap that was ignored three times above now counts, which shows the map really takes
  // touches again.
  TapRecipe(0);
  EXPECT_EQ(MapScene::selectedLevelNumber, 0);
}

TEST_F(MapSceneTest, EngineLoopStopsWhenTheScrollOpens) {
  // The nearest and the farthest recipe give the two ends of the flight time, 0.2 s and 1.7 s.
  // Each round opens a new game, so the sound counts start from zero.
  for (int j : {0, 5}) {
    Open({5});
    TapRecipe(j);
    const double touched = d->e().clock.time;
    ASSERT_EQ(d->CountSounds("loop", "plane_engine-sub"), 1);
    ASSERT_EQ(d->CountSounds("stop_loop"), 0) << "no loop has stopped yet";
    ASSERT_TRUE(d->StepUntil([&] { return d->CountSounds("stop_loop", "plane_engine-sub") > 0; }, 200));
    EXPECT_NEAR(d->e().clock.time - touched, 0.2 + 0.3 * j, 1.5 * GameDriver::kStep) << j;
    // One more second gives a second stop, or the stop of some other loop, the time to show up.
    d->StepSeconds(1);
    EXPECT_EQ(d->CountSounds("stop_loop"), 1) << "the engine stops once, and nothing else";
  }
}

TEST_F(MapSceneTest, SubclipHoldsTheSourcesSamplesFromFourToSevenSeconds) {
  Open();
  std::string err;
  SoundClipRef source = d->e().assets.Clip("plane_engine", &err);
  ASSERT_NE(source, nullptr) << err;
  // With a single channel, sample index and time correspond directly, so the offsets below need no
  // channel factor.
  ASSERT_EQ(source->channels, 1);
  ASSERT_GE(source->length(), 7.f);
  SoundClipRef cut = map->aeroPlaneSound;  // replaced by the cut when the scene started
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->name, "plane_engine-sub");
  EXPECT_EQ(cut->channels, 1);
  EXPECT_EQ(cut->frequency, source->frequency);
  // Three seconds of sound: at 44100 Hz, for example, 132300 samples, taken from index 176400 on.
  // The length check above keeps that range inside the source.
  ASSERT_EQ(cut->samples(), 3 * source->frequency);
  const size_t from = static_cast<size_t>(4 * source->frequency);
  for (size_t i = 0; i < cut->data.size(); ++i) ASSERT_EQ(cut->data[i], source->data[from + i]) << i;
  // Guards the comparison itself: if the source's first seconds were equal to the cut, a cut from
  // the wrong place would go unnoticed.
  EXPECT_NE(cut->data, std::vector<float>(source->data.begin(), source->data.begin() + cut->data.size()));
}

TEST_F(MapSceneTest, AnIndexOutsideTheRecipesLoadsNothing) {
  Open();
  // Recipes run from 0 to 5, so 6 is the first index past the end. No tap can choose it, which is
  // why the number is set and the method called directly.
  MapScene::selectedLevelNumber = 6;
  map->GoToTheScene();
  d->StepSeconds(2);
  EXPECT_TRUE(d->e().IsLoaded("3.MapScene"));
  // The one load is the map itself, from Open.
  EXPECT_EQ(d->scenesLoaded().size(), 1u);
  EXPECT_EQ(d->errorCount(), 0u);
  // Put back because the static value would otherwise carry over into later tests in the same
  // process.
  MapScene::selectedLevelNumber = 0;
}

}  // namespace
}  // namespace ss
