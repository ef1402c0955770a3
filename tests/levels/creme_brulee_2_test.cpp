// Creme brulee level 2 on its real scene: five drags in turn (the pot onto the stove,
// its cream into the bowl, the beater, the bowl through the strainer, the strainer
// into the dish), the beater's hum and box, and the strainer's way home.
#include "platform/anim/animator.h"
#include "platform/render/sprite_view.h"
#include "recipes/creme_brulee/CremeBrulee_2.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class CremeBrulee2Test : public LevelTest<CremeBrulee_2> {
 protected:
  void SetUp() override { Open("8.CremeBrulee_2"); }
  void HeatAndPourCream() {
    DragAndRelease("CreamPot", Pos("Stove/Stove2Point"));
    WaitIdle();
    DragAndRelease("CreamPot", Pos("MixtureBowl"));
    WaitIdle();
    d.StepSeconds(1.05f);  // the beater comes up
  }
  // The pointer point that puts the whisks' centre at p while the beater is held by its middle.
  Vec3 WhisksAt(Vec3 p) { return Pos("EggBeater") + (p - Pos("EggBeater/Whisk")); }
  Animator* Beater() { return d.Find("EggBeater")->GetComponent<Animator>(); }
  SpriteView* Sprite(const char* path) { return d.Find(path)->GetComponent<SpriteView>(); }
  bool Steaming(const char* path) { return d.Find(path)->GetComponent<ParticleEffect>()->isPlaying(); }
  int Shown(const char* path) {
    int n = 0;
    for (const auto& t : d.trace())
      if (t.value("event", "") == "activated" && t.value("path", "") == path) ++n;
    return n;
  }
};

TEST_F(CremeBrulee2Test, TheFirstHintPointsAtTheCreamPot) {
  // At (0.29, -0.72) bobbing to (0.29, -0.33): the hand's fingertip (0.49 up its
  // picture, turned 130 degrees) comes down onto the pot, the first thing to take.
  SceneObject* hint = d.Find("Indicator");
  ASSERT_TRUE(hint->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, 0.29f, 1e-4);
  EXPECT_NEAR(Pos("Indicator").y, -0.72f, 0.03f);  // a frame into its bob
  auto fingertip = [&] { return hint->localToWorld().TransformPoint({-0.03f, 0.49f, 0}); };
  const BoxBounds pot = d.Find("CreamPot")->GetComponent<SpriteView>()->bounds();
  const BoxBounds stove = d.Find("Stove")->GetComponent<SpriteView>()->bounds();
  EXPECT_TRUE(pot.Contains(fingertip()));
  EXPECT_FALSE(stove.Contains(fingertip()));
  ASSERT_TRUE(d.StepUntil([&] { return Pos("Indicator").y > -0.34f; }, 60));  // the top of the bob
  EXPECT_NEAR(Pos("Indicator").x, 0.29f, 1e-4);
  EXPECT_GT(fingertip().y, pot.max().y);  // just above it
}

TEST_F(CremeBrulee2Test, FiveStepsInTurnFromThePotToTheFilledDish) {
  // The hint is at the pot; the bar is up from the start.
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_TRUE(d.Find("LoadingBar")->activeSelf());
  // Only the pot can be taken now, and a pot that misses the stove goes back.
  d.Press(Pos("MixtureBowl"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  const Vec3 potHome = Pos("CreamPot");
  DragAndRelease("CreamPot", potHome + Vec3{-1.5f, 1.0f, 0});
  EXPECT_NEAR((Pos("CreamPot") - potHome).Length(), 0.f, 1e-5);
  EXPECT_FALSE(level->isStopped());

  // Heating: taken over as soon as it is on the burner; it steams and the bowl comes up.
  d.Drag(potHome, Pos("Stove/Stove2Point"), 12);
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_TRUE(Field("isCreamBoiled").get<bool>());
  EXPECT_NEAR((Pos("CreamPot") - Vec3{-2.347f, -1.34f, 0}).Length(), 0.f, 1e-4);
  EXPECT_TRUE(Steaming("CreamPot/SteamPS"));
  EXPECT_NEAR(Pos("MixtureBowl").y, -1.12f, 1e-4);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());

  // The cream pour: the pot leaves, the cream lies on the batter, the beater comes.
  DragAndRelease("CreamPot", Pos("MixtureBowl"));
  EXPECT_FALSE(Field("isPourToBowl").get<bool>());
  WaitIdle();
  EXPECT_TRUE(Field("isPourToBowl").get<bool>());
  EXPECT_EQ(d.CountSounds("loop", "pour_milk"), 1);
  const Vec3 cream = d.Find("MixtureBowl/CreamLayer")->localScale();
  EXPECT_NEAR((cream - Vec3{1, 0.9f, 1}).Length(), 0.f, 1e-4);
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("EggBeater").y, -0.85f, 1e-4);

  // Beating: a hundred frames in the bowl; the cream fades, the beaten custard shows.
  d.Press(Pos("EggBeater"));
  d.Move(WhisksAt(Pos("MixtureBowl") + Vec3{0, 0.3f, 0}));
  int beats = 1;  // the move's own frame is the first
  while (d.Find("LoadingBar")->activeSelf() && beats < 200) {
    d.Step();
    ++beats;
  }
  EXPECT_EQ(beats, 100);
  EXPECT_EQ(Sprite("MixtureBowl/FinalMixture")->sprite, level->finalMixtureImage[2]);
  EXPECT_FLOAT_EQ(Sprite("MixtureBowl/FinalMixture")->color.a, 1.f);  // its colour is left alone
  EXPECT_LT(Sprite("MixtureBowl/CreamLayer")->color.a, 0.f);
  d.Release();
  WaitIdle();
  EXPECT_EQ(Field("eggBeaterObject"), nullptr);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());

  // Straining: the bowl shrinks onto the strainer and pours; the strainer steams.
  DragAndRelease("MixtureBowl", Pos("Strainer"));
  WaitIdle();
  EXPECT_TRUE(Field("isBatterPoured").get<bool>());
  EXPECT_NEAR(d.Find("Strainer/Basket/BatterLayer")->localScale().x, 1.f, 1e-4);
  EXPECT_NEAR(d.Find("MixtureBowl/FinalMixture")->localScale().x, 0.f, 1e-4);
  EXPECT_TRUE(Steaming("Strainer/SteamPS"));
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("CookingBowl").y, -1.35f, 1e-4);

  // Filling: the strainer empties its basket into the dish, then glides home at full size.
  const Vec3 strainerHome = Pos("Strainer");
  DragAndRelease("Strainer", Pos("CookingBowl"));
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 400));
  EXPECT_TRUE(Field("isCookingBowlFilled").get<bool>());
  EXPECT_NEAR(d.Find("CookingBowl/Custard")->localScale().x, 1.f, 1e-4);
  EXPECT_NEAR(d.Find("Strainer/Basket/BatterLayer")->localScale().x, 0.f, 1e-4);
  d.StepSeconds(1.05f);
  EXPECT_NEAR((Pos("Strainer") - strainerHome).Length(), 0.f, 1e-4);
  EXPECT_NEAR(d.Find("Strainer")->localScale().x, 1.f, 1e-4);
  EXPECT_NEAR(d.Find("Strainer")->eulerAngles().z, 0.f, 1e-3);
  // Nothing can be taken any more.
  EXPECT_FALSE(level->isStopped());
  for (const char* item : {"Strainer", "CookingBowl", "MixtureBowl"}) {
    d.Press(Pos(item));
    EXPECT_EQ(level->held(), nullptr) << item;
    d.Release();
  }
  // The bar was only ever hidden by the level, never shown.
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  EXPECT_EQ(Shown("LoadingBar"), 0);
}

TEST_F(CremeBrulee2Test, TheBeaterHumsFromPickUpOnAndOffTheBowlAndStaysInItsBox) {
  HeatAndPourCream();
  const Vec3 home = Pos("EggBeater");
  d.Press(home);
  ASSERT_EQ(level->held(), d.Find("EggBeater"));
  EXPECT_EQ(d.CountSounds("loop", "beater_loop"), 1);
  EXPECT_EQ(Beater()->currentState(), "EggBeater_NormalBeating");
  EXPECT_EQ(Sprite("EggBeater")->sortingLayerName, "Drag_Layer");
  const int stops = d.CountSounds("stop_loop");

  // In the bowl it stays inside x 0.013..0.95, y -0.327..0.18.
  d.Move({1.4f, 0.0f, 0});
  EXPECT_NEAR(Pos("EggBeater").x, 0.95f, 1e-5);
  EXPECT_EQ(Beater()->currentState(), "EggBeater_WhileBeating");
  EXPECT_EQ(Sprite("EggBeater")->sortingLayerName, "Default");
  d.Move({0.5f, -0.6f, 0});
  EXPECT_NEAR(Pos("EggBeater").y, -0.327f, 1e-5);
  EXPECT_NEAR(Field("currentFillAmountValue").get<float>(), 0.02f, 1e-6);
  // Far enough away it follows the finger; it idles there but keeps humming.
  d.Move({3.5f, 1.5f, 0});
  EXPECT_NEAR((Pos("EggBeater") - Vec3{3.5f, 1.5f, 0}).Length(), 0.f, 1e-5);
  EXPECT_EQ(Beater()->currentState(), "EggBeater_NormalBeating");
  EXPECT_EQ(Sprite("EggBeater")->sortingLayerName, "Drag_Layer");
  d.Step(10);
  EXPECT_EQ(d.CountSounds("stop_loop"), stops);
  EXPECT_EQ(d.CountSounds("loop", "beater_loop"), 1);
  EXPECT_NEAR(Field("currentFillAmountValue").get<float>(), 0.02f, 1e-6);

  // Let go: the hum stops, the whisks rest, it is back home and the progress stays.
  d.Release();
  EXPECT_EQ(d.CountSounds("stop_loop"), stops + 1);
  EXPECT_EQ(Beater()->currentState(), "Default");
  EXPECT_NEAR((Pos("EggBeater") - home).Length(), 0.f, 1e-5);
  EXPECT_NEAR(Field("currentFillAmountValue").get<float>(), 0.02f, 1e-6);
}

}  // namespace
}  // namespace ss
