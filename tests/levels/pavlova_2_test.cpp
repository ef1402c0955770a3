// Pavlova level 2 on its real scene: the egg that can be broken again while it
// flies off, the fixed order of the items, and beating with its loop, animator
// states, clamp and the hundred frames of contact.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "recipes/pavlova/PavlovaCakeMaking_2.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class Pavlova2Test : public LevelTest<PavlovaCakeMaking_2> {
 protected:
  void SetUp() override { Open("4.PavlovaCakeMaking_2"); }
  Animator* Beater() { return d.Find("EggBeater")->GetComponent<Animator>(); }
  bool Loop() { return SoundManager::instance->isLoopPlaying(); }
  Vec3 BowlPoint() { return {0.2f, -1.3f, 0}; }
  // Breaks the egg and waits until the sugar bowl has come in.
  void BreakTheEgg() {
    d.StepSeconds(1);
    d.Drag(Pos("Egg"), BowlPoint(), 6);
    d.Release();
    ASSERT_TRUE(d.StepUntil([&] { return Field("eggObject").is_null(); }, 300));
    d.StepSeconds(1.05f);
  }
  void PourEverything() {
    BreakTheEgg();
    for (const char* item : {"SugarBowl", "Lemon", "VanillaBottle"}) {
      d.Drag(Pos(item), BowlPoint(), 6);
      d.Release();
      WaitIdle();
      d.StepSeconds(2.05f);  // the next item comes in
    }
    ASSERT_TRUE(d.Find("LoadingBar")->activeSelf());
  }
  // Holds the beater with its whisk resting on the bowl.
  void HoldBeaterOnBowl() {
    grip_ = Pos("EggBeater");
    d.Press(grip_);
    ASSERT_EQ(level->held(), d.Find("EggBeater"));
    grip_ = grip_ + (BowlPoint() - Pos("EggBeater/Whisk"));
  }
  Vec3 grip_;
};

TEST_F(Pavlova2Test, OnlyTheFirstPresentItemCanBeTaken) {
  d.StepSeconds(1);
  // The sugar bowl brought on screen next to the egg still cannot be taken.
  d.Find("SugarBowl")->SetPosition({3, 1.5f, 0});
  d.Tap({3, 1.5f, 0});
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  EXPECT_FALSE(level->isStopped());
  d.Press(Pos("Egg"));
  EXPECT_EQ(level->held(), d.Find("Egg"));
}

TEST_F(Pavlova2Test, TheFlyingEggIsStillCurrentAndBreaksAgain) {
  d.StepSeconds(1);
  d.Press(Pos("Egg"));
  d.Move(BowlPoint());
  // Broken while the finger is still down; lifting it changes nothing.
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  EXPECT_TRUE(d.Find("Egg")->GetComponent<Animator>()->enabled());
  EXPECT_EQ(d.Find("Egg")->GetComponent<SpriteView>()->sortingLayerName, "Drag_Layer");
  d.Release();
  EXPECT_EQ(d.CountSounds("effect", "egg_crack"), 1);
  d.StepSeconds(0.74f);  // 0.76 s after the drop: the contents are in, stop still set
  EXPECT_TRUE(d.Find("Bowl/EggLayer")->activeSelf());
  EXPECT_TRUE(level->isStopped());
  d.StepSeconds(0.3f);  // stop has cleared; the shell is flying off the top
  ASSERT_FALSE(level->isStopped());
  EXPECT_FALSE(d.Find("Egg")->GetComponent<Animator>()->enabled());
  Vec3 flying = Pos("Egg");
  ASSERT_GT(flying.y, -0.9f);
  ASSERT_LT(flying.y, 4.0f);
  d.Press(flying);
  ASSERT_EQ(level->held(), d.Find("Egg"));
  d.StepSeconds(0.5f);  // its exit is paused while held
  EXPECT_NEAR(Pos("Egg").y, flying.y, 1e-4);
  d.Move(BowlPoint());
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "egg_crack"), 2);
  d.Release();
  ASSERT_TRUE(d.StepUntil([&] { return Field("eggObject").is_null(); }, 300));
  EXPECT_NEAR(Pos("Egg").y, 4.09f, 1e-4);
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("SugarBowl").y, -0.55f, 1e-4);
}

TEST_F(Pavlova2Test, TheBeaterHumsFromPickUpAndRestsOnRelease) {
  PourEverything();
  ASSERT_FALSE(Loop());
  d.Press(Pos("EggBeater"));
  EXPECT_TRUE(Loop());
  EXPECT_EQ(d.CountSounds("loop", "beater_loop"), 1);
  EXPECT_EQ(Beater()->currentState(), "EggBeater_NormalBeating");
  // Off the bowl it follows the finger freely, with no clamp.
  d.Move({4, 2.5f, 0});
  EXPECT_NEAR(Pos("EggBeater").x, 4, 1e-4);
  EXPECT_NEAR(Pos("EggBeater").y, 2.5f, 1e-4);
  EXPECT_EQ(Beater()->currentState(), "EggBeater_NormalBeating");
  d.Release();
  EXPECT_FALSE(Loop());
  EXPECT_EQ(Beater()->currentState(), "Default");
  EXPECT_NEAR(Field("currentFillAmountValue").get<float>(), 0, 0);
}

TEST_F(Pavlova2Test, HundredFramesOfContactFinishAndProgressSurvivesARelease) {
  PourEverything();
  HoldBeaterOnBowl();
  d.Move(grip_);
  int frames = 1;
  EXPECT_EQ(Beater()->currentState(), "EggBeater_WhileBeating");
  // In contact the beater stays in its box even if the finger goes further.
  d.Move(grip_ + Vec3{1.3f, 0, 0});
  ++frames;
  EXPECT_NEAR(Pos("EggBeater").x, 1.25f, 1e-4);
  d.StepSeconds(0.5f);  // 30 more frames held there
  frames += 30;
  float kept = Field("currentFillAmountValue").get<float>();
  EXPECT_NEAR(kept, frames * 0.01f, 1e-4);
  d.Release();
  EXPECT_FLOAT_EQ(Field("currentFillAmountValue").get<float>(), kept);
  HoldBeaterOnBowl();
  d.Move(grip_);
  ++frames;
  // The mixture turns with the progress: both flips between 0.6 and 0.7.
  while (Field("currentFillAmountValue").get<float>() < 0.65f) {
    d.Step();
    ++frames;
  }
  auto* mix = d.Find("Bowl/MixtureLayer")->GetComponent<SpriteView>();
  EXPECT_TRUE(mix->flipX);
  EXPECT_TRUE(mix->flipY);
  float v = Field("currentFillAmountValue").get<float>();
  EXPECT_FLOAT_EQ(mix->color.a, 2 * v);  // not clamped
  EXPECT_FLOAT_EQ(d.Find("Bowl/LemonLayer")->GetComponent<SpriteView>()->color.a, 1 - 2 * v);
  while (d.Find("LoadingBar")->activeSelf() && frames < 150) {
    d.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  EXPECT_FALSE(Loop());
  EXPECT_EQ(mix->sprite.image, "pavlova/mixture_final.svg");
  EXPECT_EQ(Beater()->currentState(), "EggBeater_WhileBeating");  // while it leaves
  d.Release();
  int clicks = d.CountSounds("effect", "click");
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 120));
  d.Tap(Pos("EggBeater"));
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
}

}  // namespace
}  // namespace ss
