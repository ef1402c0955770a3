// Apple pie level 3 on its real scene: the bowls come in before any press counts,
// the switches only work in their turn, and the stirring runs exactly a hundred
// steps, with the bubbles from the first step past the half.
#include "tests/levels/level_test.h"

#include "recipes/apple_pie/ApplePie_3.h"

namespace ss {
namespace {

class ApplePie3Test : public LevelTest<ApplePie_3> {
 protected:
  void SetUp() override { Open("9.ApplePie_3"); }
  void PourAll() {
    WaitIdle();
    for (const char* bowl : {"SugarBowl", "FlourBowl", "WaterBowl", "BrownSugarBowl"}) {
      d.Drag(Pos(bowl), Pos("Pot") + Vec3{-0.26f, 0.29f, 0}, 12);
      d.Release();
      WaitIdle();
    }
    ASSERT_EQ(Field("isFirstSectionComplete"), true);
  }
  // Takes the hand and holds its spoon in the pot: each further frame is a stir step.
  void HoldSpoonInPot() {
    d.Press(Pos("Hand"));
    ASSERT_EQ(level->held(), d.Find("Hand"));
    Vec3 finger = Pos("Hand");
    d.Move(finger + (Pos("Pot") + Vec3{-0.26f, 0.29f, 0} - Pos("Hand/SpoonTip")));
  }
  float Progress() { return Field("currentFillAmountValue").get<float>(); }
  bool Bubbling() { return d.Find("Pot/Bubbles")->GetComponent<ParticleEffect>()->isEmitting(); }
};

TEST_F(ApplePie3Test, PressesWaitForTheBowlsToComeIn) {
  d.StepSeconds(1.15f);
  d.Press(Pos("SugarBowl"));
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  d.Release();
  WaitIdle();
  EXPECT_NEAR(d.e().clock.time, 1.25, 0.03);
  EXPECT_NEAR(Pos("WaterBowl").y, -1.72f, 1e-4);
  d.Press(Pos("SugarBowl"));
  EXPECT_EQ(level->held(), d.Find("SugarBowl"));
}

TEST_F(ApplePie3Test, TheSwitchesWorkOnlyInTheirTurn) {
  WaitIdle();
  d.Tap(Pos("Stove/OnSwitch"));
  EXPECT_EQ(Field("isStoveOn"), false);
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "");
  PourAll();
  d.Tap(Pos("Stove/OffSwitch"));  // the hand has not stirred yet
  EXPECT_EQ(Field("isStoveOff"), false);
  d.Tap(Pos("Stove/OnSwitch"));
  EXPECT_EQ(Field("isStoveOn"), true);
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "27C");
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("Hand").y, -1.7f, 1e-4);
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_EQ(Field("isStoveOff"), false);
  EXPECT_FALSE(d.Find("NextButton")->activeSelf());
}

TEST_F(ApplePie3Test, StirringTakesAHundredStepsAndBubblesFromPastTheHalf) {
  PourAll();
  d.Tap(Pos("Stove/OnSwitch"));
  d.StepSeconds(1.05f);
  HoldSpoonInPot();
  ASSERT_FLOAT_EQ(Progress(), 0.01f);
  // Out of the pot the progress waits but the stirring sound goes on.
  Vec3 finger = d.e().mainCamera()->ScreenToWorldPoint(d.e().input.mousePosition());
  finger.z = 0;
  d.Move(finger + Vec3{0, 2.5f, 0});
  d.Step(5);
  EXPECT_FLOAT_EQ(Progress(), 0.01f);
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
  // Let go: the sound stops, the hand goes back, the progress is kept.
  d.Release();
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  EXPECT_NEAR(Pos("Hand").y, -1.7f, 1e-4);
  EXPECT_FLOAT_EQ(Progress(), 0.01f);
  HoldSpoonInPot();
  int steps = 2;
  float v = 0.02f;  // the level's own single-precision sum, step by step
  while (v <= 0.5f) {
    EXPECT_FALSE(Bubbling()) << "step " << steps;
    d.Step();
    ++steps;
    v = v + 0.01f;
  }
  EXPECT_TRUE(Bubbling()) << "step " << steps;
  while (steps < 99) {
    d.Step();
    ++steps;
  }
  EXPECT_EQ(level->held(), d.Find("Hand"));  // 99 steps: not yet done
  d.Step();
  EXPECT_EQ(level->held(), nullptr);       // the 100th finishes it
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  EXPECT_EQ(d.Find("Pot/MixtureLayer")->GetComponent<SpriteView>()->sprite.image, "apple_pie/mixture_final.svg");
  d.Release();
  WaitIdle();
  EXPECT_EQ(Field("handObject"), nullptr);
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "0C");
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
}

}  // namespace
}  // namespace ss
