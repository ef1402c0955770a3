// Sweet mochi level 5 on its real scene: any ball onto the slab, the rolling pin held
// on the middle line, the filling fetched with the fingertip, five folding taps, and
// the next button once the sixth ball is on the plate.
#include <algorithm>

#include "recipes/sweet_mochi/SweetMochi_5.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class SweetMochi5Test : public LevelTest<SweetMochi_5> {
 protected:
  void SetUp() override {
    Open("5.SweetMochi_5");
    d.StepSeconds(1.1f);  // the curtain opens
  }

  SceneObject* Ball(size_t i) { return level->arrayOfSmallDoughBalls[i]; }
  SceneObject* OnSlab() {
    nlohmann::json p = Field("selectedDoughBall");
    return p.is_null() ? nullptr : d.Find(p.get<std::string>());
  }
  SpriteView* Flat(SceneObject* ball) { return ball->GetChild(0)->GetComponent<SpriteView>(); }
  Vec3 SlabMiddle() { return level->woodenSlabCollider->bounds().center; }
  bool Flag(const char* name) { return Field(name).get<bool>(); }

  // Presses ball i and brings it onto the slab with the finger still down; lets go.
  void BallToSlab(size_t i) {
    SceneObject* ball = Ball(i);
    const Vec3 press = ball->position();
    d.Press(press);
    ASSERT_EQ(level->held(), ball);
    d.Move(SlabMiddle());
    d.Release();
    WaitIdle();
  }
  // Takes the pin once it is in and holds it on the ball.
  void TakePinOntoBall() {
    d.StepSeconds(1.05f);
    d.Press(Pos("RollingPin"));
    ASSERT_EQ(level->held(), d.Find("RollingPin"));
    d.Move(OnSlab()->position());
  }
  void Roll() {
    TakePinOntoBall();
    d.Step(100);
    d.Release();
  }
  // The hand (pressed at its pivot) to the bowl, then with its fingertip onto the ball.
  void FillBall() {
    d.StepSeconds(4.05f);  // the pin leaves, the slab slides aside, the bowl and the hand come in
    d.Press(Pos("FillingHand"));
    ASSERT_EQ(level->held(), d.Find("FillingHand"));
    d.Move({2.6f, -1.69f, 0});
    ASSERT_TRUE(Flag("isBlackMixturePicked"));
    d.Move({-1.06f, -1.69f, 0});
    d.Release();
    WaitIdle();
  }
  void Fold() {
    for (int k = 0; k < 5; ++k) d.Tap(OnSlab()->position());
    d.StepSeconds(1.05f);
  }
  void WholeBall(size_t i) {
    BallToSlab(i);
    Roll();
    FillBall();
    Fold();
  }
};

TEST_F(SweetMochi5Test, HidesTheBannerAndTakesAnyBallTheEarlierInTheListWhereTheyOverlap) {
  EXPECT_EQ(std::count(AdService::calls().begin(), AdService::calls().end(), "HideBanner"), 1);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, -3.43f, 1e-4);
  // The fourth ball, not the first.
  d.Press(Ball(3)->position());
  EXPECT_EQ(level->held(), Ball(3));
  EXPECT_NEAR(Pos("Indicator").y, -0.33f, 0.1f);  // now at the slab
  d.Release();
  // Two balls on one spot: the earlier in the list wins.
  const Vec3 spot{-1.5f, 1.2f, 0};
  Ball(4)->SetPosition(spot);
  Ball(2)->SetPosition(spot + Vec3{0.1f, 0, 0});
  d.Press(spot);
  EXPECT_EQ(level->held(), Ball(2));
  d.Release();
  EXPECT_NEAR((Ball(2)->position() - (spot + Vec3{0.1f, 0, 0})).Length(), 0.f, 1e-5);
  Ball(2)->SetPosition(spot + Vec3{-1.5f, 0, 0});
  SceneObject* chosen = Ball(4);
  BallToSlab(4);
  EXPECT_EQ(OnSlab(), chosen);
  EXPECT_NEAR(chosen->position().x, 0.f, 1e-4);
  EXPECT_NEAR(chosen->position().y, -0.58f, 1e-4);
  EXPECT_TRUE(d.Find("Effects/SmokePoofPS")->GetComponent<ParticleEffect>()->isPlaying());
}

TEST_F(SweetMochi5Test, ThePinRollsOnTheMiddleLineAndFlattensOnTheHundredAndFirstFrameOnTheBall) {
  BallToSlab(0);
  SceneObject* ball = OnSlab();
  TakePinOntoBall();
  d.Move(ball->position() + Vec3{2.5f, 0.1f, 0});  // the finger wanders right: the pin stays at x 0
  EXPECT_EQ(Pos("RollingPin").x, 0.f);
  d.Move({-3.f, 5.f, 0});  // and up: the pin stops at 0.87, off the ball
  EXPECT_NEAR(Pos("RollingPin").y, 0.87f, 1e-4);
  const float a = Flat(ball)->color.a;
  EXPECT_NEAR(a, 0.02f, 1e-5);  // the two frames on the ball
  d.Step(5);
  EXPECT_EQ(Flat(ball)->color.a, a);
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  d.Release();
  d.Press(Pos("RollingPin"));
  d.Move(ball->position());  // frame 3 on the ball
  d.Step(97);
  EXPECT_EQ(level->held(), d.Find("RollingPin"));
  EXPECT_FALSE(Flag("isDoughBallFlatten"));
  d.Step();  // the 101st
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(Flag("isDoughBallFlatten"));
  EXPECT_FALSE(level->isStopped());
  EXPECT_GE(Flat(ball)->color.a, 1.f);
  EXPECT_EQ(d.CountSounds("loop", "rolling_pin_loop"), 2);
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());  // the level has no bar
  d.StepSeconds(4.05f);
  EXPECT_NEAR(Pos("RollingPin").y, -3.79f, 1e-4);
  EXPECT_NEAR(Pos("WoodenSlab").x, -1.1f, 1e-4);
  EXPECT_NEAR(ball->position().x, -1.1f, 1e-4);  // the ball rides on the slab
  EXPECT_NEAR(Pos("FillingBowl").y, -0.47f, 1e-4);
  EXPECT_NEAR(Pos("FillingHand").y, -1.69f, 1e-4);
}

TEST_F(SweetMochi5Test, TheFingertipKeepsItsFillingWhenLetGoAndPutsItOnTheFlatDough) {
  BallToSlab(0);
  SceneObject* ball = OnSlab();
  Roll();
  d.StepSeconds(4.05f);
  SceneObject* onFinger = d.Find("FillingHand/MixtureLayer");
  d.Press(Pos("FillingHand"));
  EXPECT_NEAR(Pos("Indicator").x, 2.93f, 0.05f);  // the hint points at the bowl
  d.Move({2.6f, -1.69f, 0});
  EXPECT_TRUE(Flag("isBlackMixturePicked"));
  EXPECT_TRUE(onFinger->activeSelf());
  EXPECT_EQ(level->held(), d.Find("FillingHand"));  // it stays held
  d.Release();  // back where it was, filling and all
  EXPECT_NEAR(Pos("FillingHand").x, 1.0f, 1e-4);
  EXPECT_TRUE(Flag("isBlackMixturePicked"));
  EXPECT_TRUE(onFinger->activeSelf());
  d.Press(Pos("FillingHand"));
  EXPECT_NEAR(Pos("Indicator").x, -1.142f, 0.05f);  // now it points at the ball
  d.Move({-1.06f, -1.69f, 0});
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_FALSE(onFinger->activeSelf());
  EXPECT_EQ(Flat(ball)->sprite.image, "sweet_mochi/flat_dough_filled.svg");
  d.Release();
  d.StepSeconds(1.05f);
  EXPECT_TRUE(Flag("isBlackMixturePoured"));
  EXPECT_TRUE(d.Find("Effects/FireworkPS")->GetComponent<ParticleEffect>()->isPlaying());
  EXPECT_TRUE(level->isStopped());
  WaitIdle();  // the bowl leaves, the slab comes back
  EXPECT_NEAR(Pos("WoodenSlab").x, 0.f, 1e-4);
  EXPECT_LT(Pos("FillingBowl").y, -4.5f);
}

TEST_F(SweetMochi5Test, FiveTapsFoldTheBallWithoutAClickAndTheSixthDoesNothing) {
  BallToSlab(1);
  SceneObject* ball = OnSlab();
  Roll();
  FillBall();
  const int clicks = d.CountSounds("effect", "click");
  const int chimes = d.CountSounds("effect", "success_chime");
  for (int k = 0; k < 5; ++k) {
    SceneObject* piece = ball->Find("PieceLayer (" + std::to_string(k) + ")");
    EXPECT_FALSE(piece->activeSelf()) << k;
    d.Tap(ball->position());
    EXPECT_TRUE(piece->activeSelf()) << k;
    EXPECT_EQ(Field("tapCounter").get<int>(), k + 1);
    EXPECT_EQ(level->held(), nullptr);
    EXPECT_FALSE(level->isStopped());
  }
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
  EXPECT_EQ(d.CountSounds("effect", "success_chime"), chimes + 5);  // a puff on every fold
  SceneObject* firstPlace = d.Find("ServingPlate/Place (0)");
  EXPECT_EQ(ball->parent(), firstPlace);
  EXPECT_EQ(level->arrayOfSmallDoughBalls.size(), 5u);
  d.Tap(ball->position());  // the sixth: nothing
  EXPECT_EQ(Field("tapCounter").get<int>(), 5);
  d.StepSeconds(1.05f);
  EXPECT_NEAR(ball->localPosition().Length(), 0.f, 1e-5);
  EXPECT_EQ(OnSlab(), nullptr);
  EXPECT_EQ(Field("tapCounter").get<int>(), 0);
  EXPECT_FALSE(Flag("isDoughBallFlatten") || Flag("isBlackMixturePicked") || Flag("isBlackMixturePoured"));
  EXPECT_EQ(level->arrayOfEndPointBalls.size(), 5u);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, -3.43f, 1e-4);
}

TEST_F(SweetMochi5Test, TheSixthBallOnThePlateShowsTheNextButtonQuietlyAndNothingMoreCanBeDone) {
  std::vector<SceneObject*> balls(level->arrayOfSmallDoughBalls.begin(), level->arrayOfSmallDoughBalls.end());
  for (size_t i = 0; i < 5; ++i) WholeBall(0);
  BallToSlab(0);
  Roll();
  FillBall();
  for (int k = 0; k < 5; ++k) d.Tap(OnSlab()->position());
  EXPECT_FALSE(d.Find("NextButton")->activeSelf());
  d.StepSeconds(0.5f);
  const size_t sounds = d.sounds().size();
  d.StepSeconds(0.55f);  // the last ball arrives
  for (size_t i = 0; i < balls.size(); ++i)
    EXPECT_EQ(balls[i]->parent(), d.Find("ServingPlate/Place (" + std::to_string(i) + ")")) << i;
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  EXPECT_EQ(d.sounds().size(), sounds);
  d.Press(balls[5]->position());
  d.Release();
  d.Press(Pos("RollingPin"));
  d.Release();
  EXPECT_EQ(d.sounds().size(), sounds);
  EXPECT_EQ(level->held(), nullptr);
}

}  // namespace
}  // namespace ss
