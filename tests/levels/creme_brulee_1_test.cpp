// Creme brulee level 1 on its real scene: the two pours, the yolk bowl taken by its
// collider, and the egg beater (its layer, its box, its animation on release).
#include "platform/anim/animator.h"
#include "recipes/creme_brulee/CremeBrulee_1.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class CremeBrulee1Test : public LevelTest<CremeBrulee_1> {
 protected:
  void SetUp() override { Open("8.CremeBrulee_1"); }
  void PourBoth() {
    WaitIdle();
    DragAndRelease("SugarBowl", Pos("Bowl"));
    WaitIdle();
    DragAndRelease("EggYolkBowl", Pos("Bowl"));
    WaitIdle();
    ASSERT_TRUE(d.StepUntil([&] { return d.Find("LoadingBar")->activeSelf(); }, 120));
  }
  // The pointer point that puts the whisks' centre at p while the beater is held
  // by its own middle.
  Vec3 WhisksAt(Vec3 p) { return Pos("EggBeater") + (p - Pos("EggBeater/Whisk")); }
  Animator* Beater() { return d.Find("EggBeater")->GetComponent<Animator>(); }
  SpriteView* Sprite(const char* path) { return d.Find(path)->GetComponent<SpriteView>(); }
  float Progress() { return Field("currentFillAmountValue").get<float>(); }
  float BarFill() { return d.Find("LoadingBar/Fill")->GetComponent<FillImage>()->fillAmount(); }
};

TEST_F(CremeBrulee1Test, BothBowlsPourThenHundredBeatsFinishTheLevel) {
  // Nothing can be taken while the bowls come in.
  d.Press(Pos("SugarBowl"));
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  d.Release();
  WaitIdle();
  EXPECT_NEAR(Pos("SugarBowl").y, -2.28f, 1e-4);
  EXPECT_NEAR(Pos("EggYolkBowl").y, -2.36f, 1e-4);

  // A bowl that never reaches the mixing bowl goes back where it was taken.
  const Vec3 sugarHome = Pos("SugarBowl");
  d.Drag(sugarHome, sugarHome + Vec3{1.0f, 0.5f, 0}, 6);
  EXPECT_EQ(level->held(), d.Find("SugarBowl"));
  EXPECT_EQ(Sprite("SugarBowl")->sortingLayerName, "Drag_Layer");
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  d.Release();
  d.Step();
  EXPECT_NEAR((Pos("SugarBowl") - sugarHome).Length(), 0.f, 1e-5);
  EXPECT_EQ(Sprite("SugarBowl")->sortingLayerName, "Default");
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());

  // The yolks first this time: they pour the moment they are over the bowl, still held.
  d.Drag(Pos("EggYolkBowl"), Pos("Bowl"), 12);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  d.Release();
  WaitIdle();
  EXPECT_EQ(Field("eggYolkObject"), nullptr);
  EXPECT_FLOAT_EQ(Sprite("Bowl/EggYolkLayer")->color.a, 1.f);
  EXPECT_EQ(d.CountSounds("loop", "pour_syrup"), 1);
  EXPECT_FALSE(Field("isPart1Done").get<bool>());  // the sugar is still to come
  DragAndRelease("SugarBowl", Pos("Bowl"));
  WaitIdle();
  EXPECT_EQ(Field("sugerBowl"), nullptr);
  EXPECT_NEAR(d.Find("Bowl/SugarLayer")->localScale().y, 0.4f, 1e-4);
  EXPECT_TRUE(Field("isPart1Done").get<bool>());
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());  // not before the beater is in place
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("LoadingBar")->activeSelf(); }, 70));
  EXPECT_NEAR(Pos("EggBeater").y, -0.75f, 1e-4);
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());  // no hint for the beater

  // Held still in the bowl, every frame is one beat: the 100th finishes.
  d.Press(Pos("EggBeater"));
  d.Move(WhisksAt(Pos("Bowl") + Vec3{0, 0.6f, 0}));
  int beats = 1;  // the move's own frame is the first
  while (d.Find("LoadingBar")->activeSelf() && beats < 200) {
    d.Step();
    ++beats;
  }
  EXPECT_EQ(beats, 100);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(Sprite("Bowl/MixtureLayer")->sprite, level->finalMixtureImage[2]);
  EXPECT_NEAR(Sprite("Bowl/SugarLayer")->color.a, -1.f, 1e-4);  // the level's own alphas run past 0
  EXPECT_NEAR(Sprite("Bowl/MixtureLayer")->color.a, 2.f, 1e-4);
  EXPECT_EQ(Sprite("EggBeater")->sortingLayerName, "Drag_Layer");
  d.Release();
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 70));
  EXPECT_NEAR(Pos("EggBeater").y, -5.12f, 1e-4);
  // The finished level takes no more presses.
  EXPECT_TRUE(level->isStopped());
  const int clicks = d.CountSounds("effect", "click");
  d.Press(Pos("EggBeater"));
  d.Release();
  d.Step();
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
}

TEST_F(CremeBrulee1Test, TheYolkBowlIsTakenByItsColliderNotItsPicture) {
  WaitIdle();
  const BoxBounds picture = Sprite("EggYolkBowl")->bounds();
  const BoxBounds box = d.Find("EggYolkBowl")->GetComponent<BoxCollider>()->bounds();
  const Vec3 pictureOnly{box.center.x, picture.min().y + 0.02f, 0};
  const Vec3 boxOnly{box.center.x, box.max().y - 0.005f, 0};
  ASSERT_TRUE(picture.Contains(pictureOnly) && !box.Contains(pictureOnly));
  ASSERT_TRUE(box.Contains(boxOnly) && !picture.Contains(boxOnly));
  d.Press(pictureOnly);
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  d.Step();
  d.Press(boxOnly);
  EXPECT_EQ(level->held(), d.Find("EggYolkBowl"));
  d.Release();
}

TEST_F(CremeBrulee1Test, TheBeaterStaysOnItsLayerClampsOnlyOverTheBowlAndKeepsItsProgress) {
  PourBoth();
  // Taken by its picture (the handle, far from the whisks' box): it hums and turns
  // its whisks, and is not lifted onto the drag layer.
  const Vec3 home = Pos("EggBeater");
  d.Press(Pos("EggBeater/Handle"));
  ASSERT_EQ(level->held(), d.Find("EggBeater"));
  EXPECT_EQ(Sprite("EggBeater")->sortingLayerName, "Default");
  EXPECT_EQ(Beater()->currentState(), "EggBeater_NormalBeating");
  EXPECT_EQ(d.CountSounds("loop", "beater_loop"), 1);
  const Vec3 grip = Pos("EggBeater/Handle") - home;

  // Over the bowl but beyond the box: held inside x 0.07..1.08, y 0.13..0.61.
  d.Move(Vec3{1.5f, 0.2f, 0} + grip);
  EXPECT_NEAR(Pos("EggBeater").x, 1.08f, 1e-5);
  EXPECT_NEAR(Pos("EggBeater").y, 0.2f, 1e-5);
  EXPECT_EQ(Beater()->currentState(), "EggBeater_WhileBeating");
  EXPECT_EQ(Sprite("EggBeater")->sortingLayerName, "Default");
  d.Move(Vec3{0.5f, -0.2f, 0} + grip);
  EXPECT_NEAR(Pos("EggBeater").y, 0.13f, 1e-5);
  const float beaten = Progress();
  EXPECT_NEAR(beaten, 0.02f, 1e-6);
  EXPECT_FLOAT_EQ(BarFill(), beaten);

  // Away from the bowl it follows the finger again, idles, goes quiet, rides above.
  const int stops = d.CountSounds("stop_loop");
  d.Move(Vec3{3.5f, 1.5f, 0} + grip);
  EXPECT_NEAR(Pos("EggBeater").x, 3.5f, 1e-5);
  EXPECT_NEAR(Pos("EggBeater").y, 1.5f, 1e-5);
  EXPECT_EQ(Beater()->currentState(), "EggBeater_NormalBeating");
  EXPECT_EQ(Sprite("EggBeater")->sortingLayerName, "Drag_Layer");
  EXPECT_GT(d.CountSounds("stop_loop"), stops);
  EXPECT_FLOAT_EQ(Progress(), beaten);
  // Back over the bowl the hum starts again.
  d.Move(Vec3{0.5f, 0.3f, 0} + grip);
  EXPECT_EQ(d.CountSounds("loop", "beater_loop"), 2);
  const float before = Progress();

  // Let go mid-way: back home at once, whisks at rest, the progress kept.
  d.Release();
  d.Step();
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_NEAR((Pos("EggBeater") - home).Length(), 0.f, 1e-5);
  EXPECT_EQ(Beater()->currentState(), "Default");
  EXPECT_FLOAT_EQ(Progress(), before);
  EXPECT_FLOAT_EQ(BarFill(), before);
  EXPECT_TRUE(d.Find("LoadingBar")->activeSelf());
  // Taken again, the beating goes on from there.
  d.Press(Pos("EggBeater"));
  d.Move(WhisksAt(Pos("Bowl") + Vec3{0, 0.6f, 0}));
  EXPECT_NEAR(Progress(), before + 0.01f, 1e-6);
}

}  // namespace
}  // namespace ss
