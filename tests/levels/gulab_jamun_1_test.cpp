// Gulab jamun level 1 on its real scene: the ad at start, the bowls that may be
// taken while they come in, pours in any order, the stove that slides in only
// after them, the switches' order and the hundred frames of mixing by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "recipes/gulab_jamun/GulabJamun_1.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class GulabJamun1Test : public LevelTest<GulabJamun_1> {
 protected:
  void SetUp() override { Open("6.GulabJamun_1"); }

  // A point inside the plate's drop area.
  Vec3 PlatePoint() { return level->plateCollider->bounds().center; }
  SpriteView* View(const char* path) { return d.Find(path)->GetComponent<SpriteView>(); }
  const std::string& Display() { return d.Find("Stove/Cooktop/Display")->GetComponent<UIText>()->text; }
  Vec3 OnSwitch() { return Pos("Stove/Cooktop/OnSwitch"); }
  Vec3 OffSwitch() { return Pos("Stove/Cooktop/OffSwitch"); }

  void PourAll() {
    d.StepSeconds(2.6f);  // every bowl has come in
    for (const char* bowl : {"SugarBowl", "FlourBowl", "MilkBowl"}) {
      DragAndRelease(bowl, PlatePoint());
      WaitIdle();
    }
    ASSERT_TRUE(Field("isAllItemPoured").get<bool>());
  }
  // Presses the hand and brings its palm's collider onto the plate; returns the pointer.
  Vec3 TakeHandOntoThePlate() {
    Vec3 grip = Pos("Hand");
    d.Press(grip);
    EXPECT_EQ(level->held(), d.Find("Hand"));
    Vec3 over = grip + (PlatePoint() - Pos("Hand/Palm"));
    d.Move(over);
    return over;
  }
};

TEST_F(GulabJamun1Test, AsksForAnInterstitialAtStartAndTakesPressesAtOnce) {
  EXPECT_EQ(AdService::calls(), (std::vector<std::string>{"ShowInterstitial"}));
  EXPECT_FALSE(level->isStopped());
}

TEST_F(GulabJamun1Test, ABowlTakenWhileComingInSnapsBackOffThePlateAndComesInAgain) {
  d.StepSeconds(1.5f);  // the flour bowl is on its way up
  Vec3 at = Pos("FlourBowl");
  ASSERT_LT(at.y, -2.2f);
  ASSERT_GT(at.y, -5.0f);
  d.Press(at);
  ASSERT_EQ(level->held(), d.Find("FlourBowl"));
  EXPECT_EQ(d.CountSounds("effect", "click"), 1);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, 0, 1e-4);  // it points at the plate
  EXPECT_EQ(View("FlourBowl/itemLayer")->sortingLayerName, "Drag_Layer");
  // Held, the bowl follows only the finger: its slide is paused.
  d.Move(at + Vec3{-0.5f, 0.3f, 0});
  d.StepSeconds(0.2f);
  EXPECT_NEAR(Pos("FlourBowl").y, at.y + 0.3f, 1e-4);
  d.Release();
  EXPECT_NEAR(Pos("FlourBowl").x, at.x, 1e-5);
  EXPECT_NEAR(Pos("FlourBowl").y, at.y, 1e-5);
  EXPECT_EQ(View("FlourBowl")->sortingLayerName, "Default");
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  EXPECT_FALSE(level->isStopped());
  // The slide starts over (its delay again) and still ends at its place.
  d.StepSeconds(2.4f);
  EXPECT_NEAR(Pos("FlourBowl").y, -1.91f, 1e-4);
  EXPECT_NE(level->floorObject, nullptr);
}

TEST_F(GulabJamun1Test, BowlsPourWhileHeldInAnyOrderThenThePlateHopsAndTheStoveComesIn) {
  d.StepSeconds(2.6f);
  // The stove switch does nothing before the pours, even with the stove in its place.
  SceneObject* stove = d.Find("Stove");
  Vec3 stoveAway = stove->position();
  stove->SetPosition({0, -0.61f, 0});
  d.Tap(OnSwitch());
  EXPECT_FALSE(Field("isStoveOn").get<bool>());
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  stove->SetPosition(stoveAway);

  for (const char* bowl : {"MilkBowl", "SugarBowl", "FlourBowl"}) {
    d.Press(Pos(bowl));
    d.Move(PlatePoint());
    // Taken over at once, with the finger still down.
    EXPECT_EQ(level->held(), nullptr) << bowl;
    EXPECT_TRUE(level->isStopped());
    EXPECT_FALSE(d.Find("Indicator")->activeSelf());
    d.Release();
    // Presses during the pour are ignored.
    int clicks = d.CountSounds("effect", "click");
    d.StepSeconds(1.0f);
    for (const char* other : {"SugarBowl", "FlourBowl", "MilkBowl"}) d.Tap(Pos(other));
    EXPECT_EQ(level->held(), nullptr);
    EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
    WaitIdle();
  }
  EXPECT_EQ(level->sugerBowl, nullptr);
  EXPECT_EQ(level->floorObject, nullptr);
  EXPECT_EQ(level->milkBowlObject, nullptr);
  EXPECT_NEAR(d.Find("Plate/SugarLayer")->localScale().x, 1.f, 1e-5);
  EXPECT_NEAR(d.Find("Plate/FlourLayer")->localScale().x, 1.f, 1e-5);
  EXPECT_NEAR(View("Plate/MilkLayer")->color.a, 1.f, 1e-5);
  EXPECT_EQ(d.CountSounds("loop", "pour_milk"), 1);
  EXPECT_EQ(d.CountSounds("loop", "pour_sugar"), 1);
  EXPECT_EQ(d.CountSounds("loop", "pour_flour"), 1);
  ASSERT_TRUE(Field("isAllItemPoured").get<bool>());

  // The plate hops in place while the stove slides up; then the hint points at the on switch.
  d.StepSeconds(0.5f);
  EXPECT_GT(Pos("Plate").y, -0.45f + 0.5f);
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  d.StepSeconds(0.55f);
  EXPECT_NEAR(Pos("Plate").y, -0.45f, 1e-4);
  EXPECT_NEAR(Pos("Stove").y, -0.61f, 1e-4);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, 0.789f, 1e-4);
  for (const char* bowl : {"SugarBowl", "FlourBowl", "MilkBowl"})
    EXPECT_NEAR(Pos(bowl).y, -4.96f, 1e-4) << bowl << " has left downwards";
}

TEST_F(GulabJamun1Test, TheOnSwitchWorksOnceAndTheOffSwitchOnlyAfterMixing) {
  PourAll();
  d.StepSeconds(0.5f);  // the switch already works while the stove slides in
  const int clicks = d.CountSounds("effect", "click");
  d.Tap(OffSwitch());
  EXPECT_FALSE(Field("isStoveOff").get<bool>());
  d.Tap(OnSwitch());
  EXPECT_TRUE(Field("isStoveOn").get<bool>());
  EXPECT_EQ(Display(), "27C");
  EXPECT_TRUE(d.Find("LoadingBar")->activeSelf());
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks + 1);
  d.StepSeconds(1.1f);
  EXPECT_NEAR(Pos("Hand").y, -1.72f, 1e-4);
  // With the hand there, the stove and its switches do nothing; only the hand is taken.
  for (Vec3 p : {OnSwitch(), OffSwitch(), Pos("Stove/Cooktop")}) d.Tap(p);
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks + 1);
  EXPECT_FALSE(Field("isStoveOff").get<bool>());
  EXPECT_EQ(Display(), "27C");
  EXPECT_EQ(level->held(), nullptr);
}

TEST_F(GulabJamun1Test, MixingTakesAHundredFramesOnThePlateAndKeepsItsProgressOffIt) {
  PourAll();
  d.StepSeconds(1.1f);
  d.Tap(OnSwitch());
  d.StepSeconds(1.1f);
  Vec3 over = TakeHandOntoThePlate();
  int frames = 1;  // the move above was the first frame of contact
  while (frames < 40) {
    d.Step();
    ++frames;
  }
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
  EXPECT_EQ(d.CountSounds("loop", "knead_loop"), 1);
  // Off the plate: the rubbing sound stops and the progress stays.
  d.Move(over + Vec3{3.0f, 2.0f, 0});
  float kept = Field("currentFillAmountValue").get<float>();
  EXPECT_NEAR(kept, 0.40f, 1e-4);
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  EXPECT_NEAR(View("Plate/SugarLayer")->color.a, 1 - 2 * kept, 1e-5);
  EXPECT_NEAR(View("Plate/MixtureLayer")->color.a, 2 * kept, 1e-5);
  d.Release();
  EXPECT_FLOAT_EQ(Field("currentFillAmountValue").get<float>(), kept);

  // Again until it is done; the flips follow the value from half way on.
  TakeHandOntoThePlate();
  ++frames;
  while (d.Find("LoadingBar")->activeSelf() && frames < 150) {
    if (frames == 65) {
      EXPECT_TRUE(View("Plate/MixtureLayer")->flipX && View("Plate/MixtureLayer")->flipY);
    }
    if (frames == 75) {
      EXPECT_TRUE(!View("Plate/MixtureLayer")->flipX && View("Plate/MixtureLayer")->flipY);
    }
    d.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 100);
  float v = Field("currentFillAmountValue").get<float>();
  EXPECT_GT(v, 0.99f);
  EXPECT_LT(v, 1.0f);
  EXPECT_LE(d.Find("LoadingBar/Fill")->GetComponent<FillImage>()->fillAmount(), 1.f);
  EXPECT_GT(View("Plate/MixtureLayer")->color.a, 1.9f);  // left unclamped
  EXPECT_EQ(View("Plate/MixtureLayer")->sprite, level->finalMixtureImage);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  d.Release();  // nothing held: the hand is not snapped back
  d.Press(OffSwitch());  // ignored while the hand leaves
  d.Release();
  EXPECT_FALSE(Field("isStoveOff").get<bool>());
  WaitIdle();
  EXPECT_EQ(level->handObject, nullptr);
  EXPECT_LT(Pos("Hand").y, -5.0f);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, -0.961f, 1e-3);  // at the off switch

  d.Tap(OffSwitch());
  EXPECT_EQ(Display(), "0C");
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  int clicks = d.CountSounds("effect", "click");
  d.Tap(OffSwitch());
  d.Tap(OnSwitch());
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);

  // The next button leads on to the second level.
  d.Tap(Pos("NextButton"));
  d.StepSeconds(3);
  auto loaded = d.scenesLoaded();
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), "6.GulabJamun_2"), loaded.end());
}

}  // namespace
}  // namespace ss
