// Pavlova level 3 on its real scene: the plate taken by its collider, the pour,
// and spreading whose progress lives in the bar (201 frames from empty).
#include <gtest/gtest.h>

#include "recipes/pavlova/PavlovaCakeMaking_3.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class Pavlova3Test : public LevelTest<PavlovaCakeMaking_3> {
 protected:
  void SetUp() override { Open("4.PavlovaCakeMaking_3"); }
  float Fill() { return d.Find("LoadingBar/Fill")->GetComponent<FillImage>()->fillAmount(); }
  float SpreadAlpha() { return d.Find("Tray/SpreadMixture")->GetComponent<SpriteView>()->color.a; }
  bool Loop() { return SoundManager::instance->isLoopPlaying(); }
  void PourThePlate() {
    d.Press(Pos("MixturePlate"));
    d.Move(Pos("Tray"));
    d.Release();
    WaitIdle(600);
  }
  // Holds the spatula with its blade on the middle of the tray.
  void HoldSpatulaOnTray() {
    Vec3 at = Pos("Spatula");
    d.Press(at);
    ASSERT_EQ(level->held(), d.Find("Spatula"));
    onTray_ = at + (Pos("Tray") - Pos("Spatula/Blade"));
  }
  Vec3 onTray_;
};

TEST_F(Pavlova3Test, OnlyThePlateByItsColliderWhileItIsThere) {
  // The spatula brought on screen cannot be taken while the plate is present.
  d.Find("Spatula")->SetPosition({-3.5f, 1, 0});
  d.Tap({-3.5f, 1, 0});
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  // The plate's collider is narrower than its sprite: its sprite-only edge misses.
  Vec3 plate = Pos("MixturePlate");
  d.Tap(plate + Vec3{1.15f, 0, 0});
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  d.Press(plate + Vec3{1.0f, 0.3f, 0});
  EXPECT_EQ(level->held(), d.Find("MixturePlate"));
  // Poured while the finger is still down.
  d.Move(Pos("Tray"));
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  d.Release();
  ASSERT_TRUE(d.StepUntil([&] { return !level->isStopped(); }, 600));
  EXPECT_EQ(level->mixturePlate, nullptr);
  auto* poured = d.Find("Tray/MixtureLayerOnTray");
  EXPECT_NEAR(poured->localScale().x, 0.9f, 1e-5);
  EXPECT_EQ(poured->GetComponent<SpriteView>()->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(d.CountSounds("loop", "pour_syrup"), 1);
}

TEST_F(Pavlova3Test, TwoHundredAndOneFramesFillAnEmptyBarAcrossReleases) {
  PourThePlate();
  d.StepSeconds(1.3f);  // the spatula is still sliding in and the bar still hidden
  ASSERT_FALSE(d.Find("LoadingBar")->activeSelf());
  HoldSpatulaOnTray();
  d.Move(onTray_);
  int frames = 1;
  EXPECT_TRUE(Loop());
  d.Step(49);
  frames += 49;
  EXPECT_NEAR(Fill(), 0.25f, 1e-4);
  EXPECT_FLOAT_EQ(SpreadAlpha(), Fill());
  // Off the tray the sound stops and the progress stays; so after a release.
  d.Move(onTray_ + Vec3{0, 3, 0});
  EXPECT_FALSE(Loop());
  d.Release();
  EXPECT_NEAR(Fill(), 0.25f, 1e-4);
  // Its slide in was restarted by the release, delay included: the bar shows when it arrives.
  d.StepSeconds(1.9f);
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  d.StepSeconds(0.15f);
  ASSERT_TRUE(d.Find("LoadingBar")->activeSelf());
  HoldSpatulaOnTray();
  d.Move(onTray_);
  ++frames;
  while (d.Find("LoadingBar")->activeSelf() && frames < 300) {
    d.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 201);
  EXPECT_EQ(Fill(), 1.f);
  EXPECT_EQ(SpreadAlpha(), 1.f);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  EXPECT_FALSE(Loop());
  // Done: a release does nothing and nothing can be taken.
  Vec3 spatula = Pos("Spatula");
  d.Release();
  EXPECT_NEAR(Pos("Spatula").x, spatula.x, 1e-5);  // not snapped back: it only leaves downwards
  int clicks = d.CountSounds("effect", "click");
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 120));
  d.Tap(Pos("Spatula"));
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
}

}  // namespace
}  // namespace ss
