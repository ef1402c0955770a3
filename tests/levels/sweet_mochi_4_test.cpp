// Sweet mochi level 4 on its real scene: the spoon taken from the starch bowl, the
// starch and the dough onto the slab, and six rounds of kneading, each making one
// ball that flies into its own cup while the dough shrinks by a sixth.
#include "platform/anim/animator.h"
#include "recipes/sweet_mochi/SweetMochi_4.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class SweetMochi4Test : public LevelTest<SweetMochi_4> {
 protected:
  void SetUp() override { Open("5.SweetMochi_4"); }

  Vec3 SlabMiddle() { return level->woodenSlabObject->bounds().center; }
  SpriteView* Sprite(const std::string& path) { return d.Find(path)->GetComponent<SpriteView>(); }
  Animator* HandAnimator() { return d.Find("KneadingHand")->GetComponent<Animator>(); }
  float Progress() { return Field("currentFillAmountValue").get<float>(); }
  int Balls() { return Field("currentDoughNumber").get<int>(); }
  float Fill() { return d.Find("LoadingBar/Fill")->GetComponent<FillImage>()->fillAmount(); }

  // Presses the bowl, which takes the spoon, and moves the finger so that the spoon
  // itself comes to the slab's middle.
  void SpoonOntoSlab() {
    const Vec3 press = Pos("StarchBowl");
    d.Press(press);
    d.Move(press + (SlabMiddle() - Pos("StarchBowl/Spoon")));
  }
  void PourStarch() {
    d.StepSeconds(1.05f);  // the bowl is in
    SpoonOntoSlab();
    d.Release();
    ASSERT_TRUE(d.StepUntil([&] { return Field("isCronStarchPoured").get<bool>(); }, 600));
  }
  void TipDough() {
    d.StepSeconds(2.05f);  // the bowl leaves, the slab slides aside, the plate comes in
    d.Press(Pos("DoughPlate"));
    ASSERT_EQ(level->held(), d.Find("DoughPlate"));
    d.Move(SlabMiddle());
    d.Release();
    WaitIdle();
    d.StepSeconds(3.05f);  // the plate leaves, the slab comes back, the hand comes in
  }
  // Takes the hand where it rests (its palm already on the slab) and holds it there.
  void TakeHand() {
    d.Press(Pos("KneadingHand"));
    ASSERT_EQ(level->held(), d.Find("KneadingHand"));
  }
  void KneadOneBall() {
    TakeHand();
    d.Step(100);
    ASSERT_EQ(level->held(), nullptr);
    d.Release();
    WaitIdle();
  }
};

TEST_F(SweetMochi4Test, PressingTheStarchBowlTakesItsSpoonWhichGoesBackIntoTheBowl) {
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("StarchBowl").y, -1.06f, 1e-4);
  const Vec3 spoon = Pos("StarchBowl/Spoon");
  d.Press(Pos("StarchBowl"));
  ASSERT_EQ(level->held(), d.Find("StarchBowl/Spoon"));
  EXPECT_EQ(d.CountSounds("effect", "click"), 1);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, 1.19f, 1e-4);
  EXPECT_EQ(Sprite("StarchBowl/Spoon/itemLayer")->sortingLayerName, "Drag_Layer");
  EXPECT_EQ(Sprite("StarchBowl")->sortingLayerName, "Default");  // the bowl stays where it is
  d.Move(Pos("StarchBowl") + Vec3{0, 2.0f, 0});
  d.Release();
  EXPECT_NEAR((Pos("StarchBowl/Spoon") - spoon).Length(), 0.f, 1e-5);
  EXPECT_EQ(Sprite("StarchBowl/Spoon")->sortingLayerName, "Default");
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  EXPECT_FALSE(level->isStopped());
}

TEST_F(SweetMochi4Test, TheStarchPoursOnTheSlabAndOnlyThePlateCanBeTakenFromTheMomentTheBowlLeaves) {
  d.StepSeconds(1.05f);
  SpoonOntoSlab();
  EXPECT_EQ(level->held(), nullptr);  // the pour has the spoon while the finger is still down
  EXPECT_TRUE(level->isStopped());
  d.Release();
  d.StepSeconds(1.6f);  // the hop and the tilt
  EXPECT_EQ(d.CountSounds("loop", "pour_flour"), 1);
  d.Press(Pos("StarchBowl"));  // busy: ignored
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "click"), 1);
  d.Release();
  ASSERT_TRUE(d.StepUntil([&] { return Field("isCronStarchPoured").get<bool>(); }, 600));
  // The bowl starts to leave in the same frame: stop is clear, the spoon is back in it.
  EXPECT_FALSE(level->isStopped());
  EXPECT_NEAR(Pos("StarchBowl").y, -1.06f, 0.02f);
  EXPECT_NEAR(d.Find("StarchBowl/Spoon")->localPosition().x, -0.497f, 1e-4);
  EXPECT_NEAR(d.Find("WoodenSlab/StarchLayer")->localScale().x, 1.f, 1e-5);
  d.Press(Pos("StarchBowl"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  d.StepSeconds(1.1f);  // the bowl is gone: the burst
  EXPECT_TRUE(d.Find("Effects/MagicPoofPS")->GetComponent<ParticleEffect>()->isPlaying());
  EXPECT_EQ(d.CountSounds("effect", "success_chime"), 1);
  d.StepSeconds(1.4f);  // the slab aside, the plate half way in
  EXPECT_NEAR(Pos("WoodenSlab").x, -1.28f, 1e-4);
  EXPECT_GT(Pos("DoughPlate").y, -5.0f);
  EXPECT_LT(Pos("DoughPlate").y, -0.59f);
  d.Press(Pos("DoughPlate"));  // sliding in, it can be taken
  EXPECT_EQ(level->held(), d.Find("DoughPlate"));
}

TEST_F(SweetMochi4Test, TheDoughIsTippedOntoTheSlabAndStaysWhenThePlateLeaves) {
  PourStarch();
  d.StepSeconds(2.05f);
  d.Press(Pos("DoughPlate"));
  d.Move(SlabMiddle());
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "dough_plop"), 1);
  EXPECT_TRUE(d.Find("DoughPlate")->GetComponent<Animator>()->enabled());
  d.Release();
  d.StepSeconds(1.4f);
  EXPECT_TRUE(level->isStopped());
  d.Press(Pos("KneadingHand"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();  // 1.5 s of tipping, then the plate turns back upright
  SceneObject* dough = level->mixtureLayer->object();
  EXPECT_EQ(dough->parent(), d.Find("WoodenSlab"));
  EXPECT_EQ(level->doughPlate, nullptr);
  EXPECT_FALSE(d.Find("DoughPlate")->GetComponent<Animator>()->enabled());
  EXPECT_NEAR(d.Find("DoughPlate")->eulerAngles().z, 0.f, 1e-3);
  EXPECT_EQ(level->mixtureLayer->sortingLayerName, "Default");
  const Vec3 onSlab = dough->localPosition();
  d.StepSeconds(3.05f);
  EXPECT_NEAR((dough->localPosition() - onSlab).Length(), 0.f, 1e-5);  // it rode along with the slab
  EXPECT_NEAR(Pos("WoodenSlab").x, 0.f, 1e-4);
  EXPECT_LT(Pos("DoughPlate").y, -4.9f);
  EXPECT_NEAR(Pos("KneadingHand").y, -1.65f, 1e-4);
  EXPECT_TRUE(d.Find("LoadingBar")->activeSelf());
}

TEST_F(SweetMochi4Test, SixRoundsOfAHundredFramesFillTheSixCupsInOrderAndUseUpTheDough) {
  PourStarch();
  TipDough();
  SceneObject* dough = level->mixtureLayer->object();
  for (int n = 0; n < SweetMochi_4::kBalls; ++n) {
    TakeHand();
    d.Step(99);
    EXPECT_NEAR(Fill(), Progress(), 1e-6);
    ASSERT_EQ(level->held(), d.Find("KneadingHand")) << "ball " << n;
    EXPECT_TRUE(HandAnimator()->enabled());
    d.Step();  // the 100th frame makes the ball
    EXPECT_EQ(level->held(), nullptr) << "ball " << n;
    EXPECT_FALSE(HandAnimator()->enabled());
    SceneObject* place = level->arrayOfBallPositions[static_cast<size_t>(n)];
    ASSERT_EQ(place->children().size(), 1u) << "ball " << n;
    SceneObject* ball = place->GetChild(0);
    EXPECT_TRUE(ball->activeSelf());
    d.Release();
    d.StepSeconds(1.05f);
    EXPECT_NEAR(ball->localPosition().Length(), 0.f, 1e-5);  // in its cup
    EXPECT_NEAR(dough->localScale().x, 1.f - (n + 1) * 0.16666667f, 1e-4);
    WaitIdle();
    EXPECT_EQ(Balls(), n + 1);
    EXPECT_EQ(Progress(), 0.f);
    EXPECT_EQ(Fill(), 0.f);
    for (size_t k = n + 1; k < level->arrayOfBallPositions.size(); ++k)
      EXPECT_TRUE(level->arrayOfBallPositions[k]->children().empty());
  }
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  EXPECT_NEAR(dough->localScale().x, 0.f, 1e-6);
  EXPECT_FALSE(d.Find("NextButton")->activeSelf());
  d.StepSeconds(1.05f);
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  EXPECT_TRUE(d.Find("Effects/FireworkPS")->GetComponent<ParticleEffect>()->isPlaying());
}

TEST_F(SweetMochi4Test, KneadingCountsOnlyFramesOnTheSlabAndKeepsTheProgressOfALetGoHand) {
  PourStarch();
  TipDough();
  TakeHand();
  d.Step(40);
  EXPECT_NEAR(Progress(), 0.4f, 1e-4);
  EXPECT_EQ(d.CountSounds("loop", "knead_loop"), 1);
  // Pulled down off the slab (the clamp keeps it low): no progress, no sound, no animation.
  const int stops = d.CountSounds("stop_loop");
  d.Move(Pos("KneadingHand") + Vec3{0, -1.5f, 0});
  d.Step(10);
  EXPECT_NEAR(Progress(), 0.4f, 1e-4);
  EXPECT_GT(d.CountSounds("stop_loop"), stops);
  EXPECT_FALSE(HandAnimator()->enabled());
  EXPECT_GE(Pos("KneadingHand").y, -3.69f - 1e-4);
  d.Release();  // snaps back, keeping the progress
  EXPECT_NEAR(Pos("KneadingHand").y, -1.65f, 1e-4);
  EXPECT_NEAR(Progress(), 0.4f, 1e-4);
  TakeHand();
  d.Step(59);
  EXPECT_EQ(level->held(), d.Find("KneadingHand"));
  d.Step();
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(level->arrayOfBallPositions[0]->children().size(), 1u);
}

TEST_F(SweetMochi4Test, AfterTheSixthBallTheLeavingHandCannotBeTakenAgain) {
  PourStarch();
  TipDough();
  for (int n = 0; n < SweetMochi_4::kBalls; ++n) KneadOneBall();
  // stop is clear while the hand leaves, but there is no seventh cup: the hand stays out of reach.
  EXPECT_FALSE(level->isStopped());
  d.Press(Pos("KneadingHand"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  d.StepSeconds(1.1f);
  EXPECT_EQ(Balls(), SweetMochi_4::kBalls);
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
}

}  // namespace
}  // namespace ss
