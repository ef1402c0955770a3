// Sweet mochi level 2 on its real scene: what sets it apart from the first mixing
// level (no ad, a sparkle after every pour, the sugar at full size, a hand without
// animator or box) and the mixing sound, played through to the next button.
#include <algorithm>

#include "recipes/sweet_mochi/SweetMochi_2.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class SweetMochi2Test : public LevelTest<SweetMochi_2> {
 protected:
  void SetUp() override { Open("5.SweetMochi_2"); }

  const Vec3 kPlate{0, -0.9f, 0};  // the middle of the plate's collider

  float Progress() { return Field("currentFillAmountValue").get<float>(); }
  bool BarShown() { return d.Find("LoadingBar")->activeSelf(); }
};

TEST_F(SweetMochi2Test, PlaysFromTheBowlsToTheNextButton) {
  EXPECT_TRUE(AdService::calls().empty());
  d.StepSeconds(2.3f);
  d.Press(Pos("FlourBowl"));  // still coming in: ignored
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  // Every pour ends with the sparkle at the middle of the screen.
  for (const char* bowl : {"FlourBowl", "WaterBowl", "SugarBowl"}) {
    d.Drag(Pos(bowl), kPlate, 12);
    EXPECT_EQ(level->held(), nullptr) << bowl;
    d.Release();
    SceneObject* poof = d.Find("Effects/MagicPoofPS");
    poof->SetPosition({3, 3, 0});
    WaitIdle();
    EXPECT_NEAR(poof->position().x, 0, 1e-5) << bowl;
    EXPECT_TRUE(poof->GetComponent<ParticleEffect>()->isPlaying()) << bowl;
  }
  EXPECT_FALSE(d.Find("Effects/SmokePoofPS")->GetComponent<ParticleEffect>()->isPlaying());
  EXPECT_EQ(d.CountSounds("loop", "pour_flour"), 1);
  EXPECT_NEAR(d.Find("MixingPlate/SugarLayer")->localScale().x, 1, 1e-5);
  EXPECT_NEAR(d.Find("MixingPlate/FlourLayer")->localScale().x, 1, 1e-5);
  EXPECT_NEAR(d.Find("MixingPlate/WaterLayer")->GetComponent<SpriteView>()->color.a, 0.6f, 1e-5);

  // The hand: no box to keep it in, so it can reach the plate from above as well.
  ASSERT_TRUE(d.StepUntil([&] { return BarShown(); }, 200));
  d.Press(Pos("Hand"));
  ASSERT_EQ(level->held(), d.Find("Hand"));
  d.Move({-4.2f, 2.6f, 0});
  EXPECT_NEAR(Pos("Hand").x, -4.2f, 1e-3);
  EXPECT_NEAR(Pos("Hand").y, 2.6f, 1e-3);
  EXPECT_FLOAT_EQ(Progress(), 0);
  const Vec3 above = kPlate + Vec3{0, 0.4f, 0} - (Pos("Hand/Palm") - Pos("Hand"));
  d.Move(above);  // the palm comes down on the plate from above
  EXPECT_NEAR(Progress(), 0.01f, 1e-6);
  EXPECT_EQ(d.CountSounds("loop", "knead_loop"), 1);
  d.Step(29);
  // Off the plate the sound stops; back on, it starts again at once.
  d.Move({-4.2f, 2.6f, 0});
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  d.Move(above);
  EXPECT_EQ(d.CountSounds("loop", "knead_loop"), 2);
  EXPECT_NEAR(Progress(), 0.31f, 1e-5);
  // Letting go stops the sound and keeps the progress.
  const int stops = d.CountSounds("stop_loop");
  d.Release();
  EXPECT_EQ(d.CountSounds("stop_loop"), stops + 1);
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  EXPECT_NEAR(Progress(), 0.31f, 1e-5);

  d.Press(Pos("Hand"));
  d.Move(above);
  int contact = 32;
  while (BarShown() && contact < 150) {
    d.Step();
    ++contact;
  }
  EXPECT_EQ(contact, 100);
  EXPECT_EQ(d.Find("MixingPlate/MixtureLayer")->GetComponent<SpriteView>()->sprite.image,
            "sweet_mochi/dough_batter.svg");
  EXPECT_EQ(level->held(), nullptr);
  const int stopsAtEnd = d.CountSounds("stop_loop");
  d.Release();  // nothing held: nothing happens
  EXPECT_EQ(d.CountSounds("stop_loop"), stopsAtEnd);
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 120));
  EXPECT_TRUE(d.Find("Effects/FireworkPS")->GetComponent<ParticleEffect>()->isPlaying());
  d.Press(Pos("Hand"));
  EXPECT_EQ(level->held(), nullptr);  // nothing can be taken any more
  d.Release();
  d.TapAt("NextButton");
  ASSERT_TRUE(d.StepUntil([&] {
    auto s = d.scenesLoaded();
    return std::find(s.begin(), s.end(), "5.SweetMochi_3") != s.end();
  }, 300));
}

TEST_F(SweetMochi2Test, OverlappingBowlsGoSugarThenFlourThenWater) {
  WaitIdle();
  const Vec3 spot{-1.5f, 1.5f, 0};
  for (const char* bowl : {"SugarBowl", "FlourBowl", "WaterBowl"}) d.Find(bowl)->SetPosition(spot);
  for (const char* bowl : {"SugarBowl", "FlourBowl", "WaterBowl"}) {
    d.Press(spot);
    EXPECT_EQ(level->held(), d.Find(bowl)) << bowl;
    d.Release();
    d.Find(bowl)->SetPosition({-4, -2.5f, 0});
  }
}

}  // namespace
}  // namespace ss
