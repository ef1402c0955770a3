// The recipe book scene added on top of a real level: the dish shown, the drop-in
// during which taps do nothing, the opening tap and the pallet that follows.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/anim/animator.h"
#include "app/game_driver.h"
#include "shell/scenes/map_scene.h"
#include "shell/scenes/recepie_book.h"

namespace ss {
namespace {

class RecepieBookTest : public ::testing::Test {
 protected:
  // A finished level below, the book on top; returns the game time at the book's start.
  double Open(int recipe) {
    MapScene::selectedLevelNumber = recipe;
    EXPECT_TRUE(d.LoadScene("7.Baklava_1"));
    d.Step();
    EXPECT_TRUE(d.e().LoadSceneNow("ReceipeBook", LoadMode::Additive));
    book = d.Script<RecepieBook>();
    EXPECT_NE(book, nullptr);
    d.Step();  // the book starts
    return d.e().clock.time;
  }
  void TearDown() override { MapScene::selectedLevelNumber = 0; }
  // Steps until the given time after `from` (game seconds).
  void StepTo(double from, double seconds) {
    while (d.e().clock.time < from + seconds - 1e-6) d.Step();
  }
  Animator* BookAnimator() { return d.Find("Book")->GetComponent<Animator>(); }
  Vec3 BookAt() { return d.PositionOf("Book"); }

  GameDriver d;
  RecepieBook* book = nullptr;
};

TEST_F(RecepieBookTest, ShowsTheDishOfTheRecipeChosenOnTheMapAsTheChildFinishedIt) {
  // The dish of each recipe's last level, not the map's picture of the recipe.
  const char* dishes[] = {"book/dish_pavlova.svg",   "book/dish_mochi.svg",        "book/dish_gulab_jamun.svg",
                          "book/dish_baklava.svg",   "book/dish_creme_brulee.svg", "book/dish_apple_pie.svg"};
  for (int recipe = 0; recipe < 6; ++recipe) {
    SCOPED_TRACE(recipe);
    Open(recipe);
    EXPECT_EQ(d.Find("Book/DishPic")->GetComponent<SpriteView>()->sprite.image, dishes[recipe]);
    EXPECT_TRUE(std::filesystem::exists(d.e().assets.PathOf(std::string("sprites/") + dishes[recipe])));
  }
  EXPECT_EQ(d.errorCount(), 0u);
}

TEST_F(RecepieBookTest, DropsInIgnoringTapsThenOpensOnTheFirstTapAndShowsThePallet) {
  const double start = Open(3);
  const float coverRestY = d.PositionOf("Book").y;
  EXPECT_GT(d.PositionOf("Book/Cover").y, 3.2f + 1.5f);  // waits above the screen

  // Dropping: taps on the book are not taken, nor remembered.
  for (double t : {0.5, 1.0, 1.15}) {  // each tap takes one more frame
    StepTo(start, t);
    d.Tap(BookAt());
  }
  EXPECT_EQ(d.CountSounds("effect", "book_drop"), 0);
  StepTo(start, 1.25);
  EXPECT_EQ(d.CountSounds("effect", "book_drop"), 1);
  EXPECT_NEAR(d.PositionOf("Book/Cover").y, coverRestY, 0.25f);  // has landed
  StepTo(start, 1.6);
  EXPECT_EQ(d.CountSounds("effect", "book_open"), 0);
  EXPECT_EQ(BookAnimator()->currentState(), "BookDropIn");

  d.Tap({-4.3f, -2.9f, 0});  // beside the book
  EXPECT_EQ(d.CountSounds("effect", "book_open"), 0);

  d.Tap(BookAt() + Vec3{1.8f, -1.3f, 0});  // near a corner of the cover
  const double opened = d.e().clock.time;
  EXPECT_EQ(d.CountSounds("effect", "book_open"), 1);
  EXPECT_EQ(BookAnimator()->currentState(), RecepieBook::kOpenState);
  d.Tap(BookAt());
  EXPECT_EQ(d.CountSounds("effect", "book_open"), 1);

  StepTo(opened, 1.45);
  EXPECT_FALSE(d.Find("ButtonPallet")->activeSelf());
  StepTo(opened, 1.55);
  EXPECT_TRUE(d.Find("ButtonPallet")->activeSelf());
  d.StepSeconds(1);
  EXPECT_TRUE(d.Find("Book/Open")->activeInHierarchy());  // stays open
  EXPECT_FALSE(d.Find("Book/Cover")->activeInHierarchy());
  EXPECT_EQ(d.errorCount(), 0u);
}

}  // namespace
}  // namespace ss
