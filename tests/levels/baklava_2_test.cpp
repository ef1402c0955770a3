// Baklava level 2 on its real scene: the stove gates the bowls, the butter piece
// stays in the pan, and the beating (fade-in, flips, exactly 100 steps, off switch).
#include <gtest/gtest.h>

#include "recipes/baklava/Baklava_2.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class Baklava2Test : public LevelTest<Baklava_2> {
 protected:
  void SetUp() override { Open("7.Baklava_2"); }
  SpriteView* Sprite(const char* path) { return d.Find(path)->GetComponent<SpriteView>(); }
  float Progress() { return Field("currentFillAmountValue").get<float>(); }
  void StoveOnAndPour() {
    d.Tap(Pos("Stove/OnSwitch"));
    WaitIdle();
    for (const char* bowl : {"ButterBowl", "OilBowl"}) {
      d.Drag(Pos(bowl), Pos("Pan"), 12);
      d.Release();
      WaitIdle();
    }
  }
  // The pointer point that puts the hand's beater over the pan's middle.
  Vec3 BeaterOverPan() { return Pos("Hand") + (Pos("Pan") - Pos("Hand/SpoonTip")); }
};

TEST_F(Baklava2Test, TheBowlsComeOnlyWithTheStoveAndTouchesWaitForThem) {
  // Before the stove is on, a press on a bowl does nothing.
  d.Press(Pos("ButterBowl"));
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  d.Release();
  d.Tap(Pos("Stove/OnSwitch"));
  const double switchedOn = d.e().clock.time;
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "27C");
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  // While the bowls slide in, touches are ignored.
  d.StepSeconds(0.8f);
  d.Press(Pos("ButterBowl"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_NEAR(d.e().clock.time - switchedOn, 1.0, 0.05);
  EXPECT_NEAR(Pos("ButterBowl").y, -0.55f, 1e-4);
  EXPECT_NEAR(Pos("OilBowl").y, -0.69f, 1e-4);
  // Now a bowl can be taken; let go outside the pan it goes back.
  Vec3 oil = Pos("OilBowl");
  d.Press(oil);
  EXPECT_EQ(level->held(), d.Find("OilBowl"));
  d.Move(oil + Vec3{0, 1.5f, 0});
  d.Release();
  EXPECT_NEAR(Pos("OilBowl").y, oil.y, 1e-5);
  EXPECT_FALSE(level->isStopped());
}

TEST_F(Baklava2Test, TheButterPieceStaysInThePanOnTheDefaultLayer) {
  d.Tap(Pos("Stove/OnSwitch"));
  WaitIdle();
  SceneObject* piece = d.Find("ButterBowl/itemLayer");
  d.Drag(Pos("ButterBowl"), Pos("Pan"), 12);
  EXPECT_EQ(level->held(), nullptr);  // dropped while the finger is still down
  d.Release();
  WaitIdle();
  EXPECT_EQ(level->butterBowl, nullptr);
  EXPECT_EQ(piece->parent(), d.Find("Pan"));
  EXPECT_NEAR((piece->position() - Pos("Pan")).Length(), 0.f, 1e-4);
  EXPECT_EQ(piece->GetComponent<SpriteView>()->sortingLayerName, "Default");
  EXPECT_EQ(d.CountSounds("effect", "butter_drop"), 1);
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("ButterBowl").y, -4.96f, 1e-4);
  EXPECT_NEAR(piece->position().y, Pos("Pan").y, 1e-4);
}

TEST_F(Baklava2Test, BeatingFadesInThenFlipsAndEndsOnTheHundredthStep) {
  StoveOnAndPour();
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  // The off switch does nothing while the hand is about.
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "27C");
  EXPECT_EQ(d.CountSounds("effect", "click"), 3);  // the on switch and the two bowls only
  // The hand can be taken while it slides in; the bar shows only when it has arrived.
  d.StepSeconds(0.3f);
  ASSERT_LT(Pos("Hand").y, -1.6f);
  d.Press(Pos("Hand"));
  ASSERT_EQ(level->held(), d.Find("Hand"));
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  // Let go, the hand's slide starts over from the beginning.
  d.Release();
  d.StepSeconds(0.9f);
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  d.StepSeconds(0.15f);
  EXPECT_TRUE(d.Find("LoadingBar")->activeSelf());

  SpriteView* mixture = Sprite("Pan/MixtureLayer");
  d.Press(Pos("Hand"));
  int steps = 0;
  d.Move(BeaterOverPan());  // the hand held still over the pan: one beat step a frame
  ++steps;
  while (steps < 40) {
    d.Step();
    ++steps;
  }
  EXPECT_NEAR(Progress(), 0.4f, 1e-4);
  EXPECT_NEAR(mixture->color.a, 0.8f, 1e-4);
  EXPECT_NEAR(Sprite("Pan/OilLayer")->color.a, 0.2f, 1e-4);
  EXPECT_FALSE(mixture->flipX || mixture->flipY);  // no flips in the first half
  while (steps < 55) {
    d.Step();
    ++steps;
  }
  EXPECT_GE(mixture->color.a, 1.f);
  EXPECT_TRUE(mixture->flipX);
  EXPECT_FALSE(mixture->flipY);
  while (d.Find("LoadingBar")->activeSelf() && steps < 200) {
    d.Step();
    ++steps;
  }
  EXPECT_EQ(steps, 100);
  EXPECT_GT(Progress(), 0.99f);
  EXPECT_LT(Progress(), 1.f);
  EXPECT_EQ(mixture->sprite.image, "baklava/butter_mixture_final.svg");
  EXPECT_EQ(level->held(), nullptr);  // the hand leaves instead of snapping back
  d.Release();
  d.StepSeconds(0.5f);
  d.Tap(Pos("Stove/OffSwitch"));  // still leaving
  EXPECT_FALSE(d.Find("NextButton")->activeSelf());
  WaitIdle();
  EXPECT_EQ(level->handObject, nullptr);
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "0C");
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
}

}  // namespace
}  // namespace ss
