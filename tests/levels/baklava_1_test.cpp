// Baklava level 1 on its real scene: pours, the stove, stirring, and the common
// pick-up / drop / snap-back rules that this level exercises.
#include <gtest/gtest.h>

#include "recipes/baklava/Baklava_1.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class Baklava1Test : public LevelTest<Baklava_1> {
 protected:
  void SetUp() override {
    Open("7.Baklava_1");
    ASSERT_TRUE(level->isStopped());
  }
  // Drags the item until its pivot is inside the pan.
  void DropInPan(const char* item) {
    Vec3 from = Pos(item);
    d.Drag(from, Vec3{-0.2f, -0.2f, 0}, 12);
  }
  void PourAll() {
    WaitIdle();
    for (const char* item : {"SugarBowl", "Lemon", "WaterBowl"}) {
      DropInPan(item);
      d.Release();
      WaitIdle();
    }
  }
};

TEST_F(Baklava1Test, TouchesAreIgnoredWhileTheIngredientsComeIn) {
  d.StepSeconds(2.28f);
  d.Press(Pos("Lemon"));
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  d.Release();
  WaitIdle();
  EXPECT_NEAR(d.e().clock.time, 2.5, 0.05);
  EXPECT_NEAR(Pos("WaterBowl").y, -1.79f, 1e-4);
}

TEST_F(Baklava1Test, PickPriorityAndSnapBack) {
  WaitIdle();
  // A miss plays nothing and leaves stop clear.
  d.Press({0, 2.5f, 0});
  EXPECT_FALSE(level->isStopped());
  EXPECT_EQ(d.CountSounds("effect"), 0);
  d.Release();
  // The grip: pressing near the bowl's edge moves it by exactly the finger's movement.
  Vec3 bowl = Pos("SugarBowl");
  Vec3 grip = bowl + Vec3{0.5f, 0.2f, 0};
  d.Press(grip);
  EXPECT_EQ(level->held(), d.Find("SugarBowl"));
  EXPECT_EQ(d.CountSounds("effect", "click"), 1);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_EQ(d.Find("SugarBowl")->GetComponent<SpriteView>()->sortingLayerName, "Drag_Layer");
  EXPECT_EQ(d.Find("SugarBowl/itemLayer")->GetComponent<SpriteView>()->sortingLayerName, "Drag_Layer");
  d.Move(grip + Vec3{0.4f, 0.6f, 0});
  Vec3 moved = Pos("SugarBowl");
  EXPECT_NEAR(moved.x, bowl.x + 0.4f, 1e-4);
  EXPECT_NEAR(moved.y, bowl.y + 0.6f, 1e-4);
  // Released outside the pan: back at once, layer restored, hint hidden.
  d.Release();
  EXPECT_NEAR(Pos("SugarBowl").x, bowl.x, 1e-5);
  EXPECT_NEAR(Pos("SugarBowl").y, bowl.y, 1e-5);
  EXPECT_EQ(d.Find("SugarBowl")->GetComponent<SpriteView>()->sortingLayerName, "Default");
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  EXPECT_FALSE(level->isStopped());
  EXPECT_EQ(level->held(), nullptr);
}

TEST_F(Baklava1Test, OverlappingIngredientsResolveInOrderSugarLemonWater) {
  WaitIdle();
  // Put all three on one spot: the sugar wins, then the lemon, then the water.
  for (const char* n : {"SugarBowl", "Lemon", "WaterBowl"}) d.Find(n)->SetPosition({3, 1.5f, 0});
  d.Press({3, 1.5f, 0});
  EXPECT_EQ(level->held(), d.Find("SugarBowl"));
  d.Release();
  level->sugerBowl = nullptr;
  d.Press({3, 1.5f, 0});
  EXPECT_EQ(level->held(), d.Find("Lemon"));
}

TEST_F(Baklava1Test, DropHappensWhileTheFingerIsDownAndThePourRuns) {
  WaitIdle();
  DropInPan("SugarBowl");
  // Taken over by the pour while still held: nothing selected, still busy.
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  d.Release();  // does nothing now
  d.StepSeconds(1.6f);  // jump + tilt
  EXPECT_EQ(d.CountSounds("loop", "pour_sugar"), 1);
  // Presses are ignored during the pour.
  d.Press(Pos("Lemon"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_EQ(level->sugerBowl, nullptr);
  EXPECT_NEAR(d.Find("Pan/SugarLayer")->localScale().x, 1.f, 1e-5);
  EXPECT_EQ(d.CountSounds("stop_loop", "pour_sugar"), 1) << "the pour's loop stops once";
  EXPECT_EQ(d.CountSounds("stop_loop"), 1) << "and no other loop was sounding";
}

TEST_F(Baklava1Test, SwitchesAreInertOutOfTurn) {
  WaitIdle();
  d.Tap(Pos("Stove/OnSwitch"));
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "");
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  PourAll();
  EXPECT_TRUE(Field("isFirstSectionComplete").get<bool>());
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_FALSE(Field("isStoveOff").get<bool>());
  d.Tap(Pos("Stove/OnSwitch"));
  EXPECT_TRUE(Field("isStoveOn").get<bool>());
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "27C");
  // The off switch stays inert while the hand is still there.
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_FALSE(Field("isStoveOff").get<bool>());
}

TEST_F(Baklava1Test, StirringFinishesOnTheHundredthStepAndKeepsProgressAcrossReleases) {
  PourAll();
  d.Tap(Pos("Stove/OnSwitch"));
  d.StepSeconds(0.3f);
  // The hand can be taken while it is still sliding in.
  ASSERT_LT(Pos("Hand").y, -1.75f);
  Vec3 hand = Pos("Hand");
  d.Press(hand);
  ASSERT_EQ(level->held(), d.Find("Hand"));
  // Bring the spoon over the pan: every frame of contact is one stir step.
  Vec3 over = hand + (Vec3{-0.2f, -0.15f, 0} - d.PositionOf("Hand/SpoonTip"));
  d.Move(over);
  int steps = 0;
  while (Field("currentFillAmountValue").get<float>() < 0.3f) {
    d.Step();
    ++steps;
  }
  // Moving out of the pan stops the stirring sound and keeps progress.
  d.Move(over + Vec3{3, 2, 0});
  float kept = Field("currentFillAmountValue").get<float>();
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  d.Release();
  EXPECT_FLOAT_EQ(Field("currentFillAmountValue").get<float>(), kept);
  // Again, until done.
  d.Press(Pos("Hand"));
  d.Move(Pos("Hand") + (Vec3{-0.2f, -0.15f, 0} - d.PositionOf("Hand/SpoonTip")));
  int total = static_cast<int>(std::lround(kept / 0.01f));
  while (d.Find("LoadingBar")->activeSelf() && total < 150) {
    d.Step();
    ++total;
  }
  // One step in Move() plus the counted ones: exactly 100 stir steps in all.
  float v = Field("currentFillAmountValue").get<float>();
  EXPECT_LT(v, 1.f);
  EXPECT_GT(v, 0.99f);
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  EXPECT_LE(d.Find("LoadingBar/Fill")->GetComponent<FillImage>()->fillAmount(), 1.f);
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_EQ(level->handObject, nullptr);
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "0C");
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
}

TEST_F(Baklava1Test, ExactlyOneHundredStirSteps) {
  PourAll();
  d.Tap(Pos("Stove/OnSwitch"));
  d.StepSeconds(1.1f);
  d.Press(Pos("Hand"));
  Vec3 over = Pos("Hand") + (Vec3{-0.2f, -0.15f, 0} - d.PositionOf("Hand/SpoonTip"));
  int frames = 0;
  d.Move(over);
  ++frames;
  while (d.Find("LoadingBar")->activeSelf() && frames < 200) {
    d.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 100);
  EXPECT_NEAR(Field("currentFillAmountValue").get<float>(), 1.f, 1e-5);
}

TEST_F(Baklava1Test, PressAndReleaseInOneFrameKeepsTheItemUntilTheNextRelease) {
  WaitIdle();
  d.Tap(Pos("SugarBowl"));  // down and up in the same frame: only the pick-up runs
  EXPECT_EQ(level->held(), d.Find("SugarBowl"));
  EXPECT_TRUE(level->isStopped());
  d.Step(5);
  EXPECT_EQ(level->held(), d.Find("SugarBowl"));
  d.Press(Pos("Lemon"));  // a press while stop is set picks nothing
  EXPECT_EQ(level->held(), d.Find("SugarBowl"));
  d.Release();
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_FALSE(level->isStopped());
}

TEST_F(Baklava1Test, ReleaseWithNothingHeldDoesNotStopALoop) {
  WaitIdle();
  DropInPan("SugarBowl");
  d.Release();
  d.StepSeconds(1.6f);
  ASSERT_TRUE(SoundManager::instance->isLoopPlaying());
  d.Tap({4, 3, 0});
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
}

}  // namespace
}  // namespace ss
