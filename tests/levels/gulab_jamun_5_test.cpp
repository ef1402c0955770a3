// Gulab jamun level 5 on its real scene: balls go into the oil raw and back to the
// plate only fried, the pan's spots fill front first, presses go on while a ball
// hops, and the level ends when the last ball has landed on the plate.
#include "recipes/gulab_jamun/GulabJamun_5.h"
#include "recipes/gulab_jamun/GulabJamunController.h"

#include "tests/levels/level_test.h"

namespace ss {
namespace {

class GulabJamun5Test : public LevelTest<GulabJamun_5> {
 protected:
  void SetUp() override {
    Open("6.GulabJamun_5");
    for (int i = 1; i <= 4; ++i) balls.push_back(d.Find("Plate/Ball" + std::to_string(i)));
    d.StepSeconds(1.05f);  // the plate has slid in
  }
  Vec3 Pan() { return d.Find("Kadai")->GetComponent<BoxCollider>()->bounds().center; }
  Vec3 Plate() { return d.Find("Plate")->GetComponent<BoxCollider>()->bounds().center; }
  // Presses on the ball, drags it to `to` and lets go.
  void Carry(SceneObject* ball, Vec3 to) {
    d.Drag(ball->position(), to, 12);
    d.Release();
  }
  bool Fried(SceneObject* ball) { return ball->tag == "Finish"; }
  std::vector<SceneObject*> balls;
};

TEST_F(GulabJamun5Test, RawBallsOnlyIntoTheOilAndCookingBallsNotOntoThePlate) {
  // A raw ball let go short of the pan goes back to the plate.
  Vec3 home = balls[1]->position();
  Carry(balls[1], {0, 1.5f, 0});
  EXPECT_NEAR((balls[1]->position() - home).Length(), 0.f, 1e-5);
  EXPECT_EQ(balls[1]->parent(), d.Find("Plate"));
  EXPECT_EQ(balls[1]->GetComponent<SpriteView>()->sortingLayerName, "Default");
  // The pan's spots are taken front first, whichever ball comes first.
  Carry(balls[2], Pan());
  Carry(balls[0], Pan());
  EXPECT_EQ(balls[2]->parent(), d.Find("Kadai/Spot1"));
  EXPECT_EQ(balls[0]->parent(), d.Find("Kadai/Spot2"));
  EXPECT_EQ(Field("arrayOfPointsInPan").size(), 2u);
  d.StepSeconds(1.1f);  // both have landed and fry
  ASSERT_TRUE(d.Find("Kadai/Spot1/Ball3/Bar")->activeSelf());
  ASSERT_FALSE(Fried(balls[2]));
  // A ball still frying can be moved about and taken to the plate: it goes back to its spot.
  Vec3 spot = balls[2]->position();
  d.Drag(spot, Plate(), 12);
  d.Move(Plate() + Vec3{0.3f, 0, 0});
  EXPECT_EQ(level->held(), balls[2]);
  d.Release();
  EXPECT_EQ(balls[2]->parent(), d.Find("Kadai/Spot1"));
  EXPECT_NEAR((balls[2]->position() - spot).Length(), 0.f, 0.021f);  // the spot jitters by 0.02
  EXPECT_EQ(Field("arrayOfBallsTemp").size(), 2u);
  EXPECT_EQ(d.CountSounds("effect", "cheer_yummy") + d.CountSounds("effect", "cheer_great_job") +
                d.CountSounds("effect", "cheer_well_done") + d.CountSounds("effect", "cheer_wow") +
                d.CountSounds("effect", "cheer_super"),
            2);  // only the two drops into the oil
  // Once fried it goes to its own place on the plate.
  ASSERT_TRUE(d.StepUntil([&] { return Fried(balls[2]); }, 200));
  Carry(balls[2], Plate());
  d.StepSeconds(1.05f);
  EXPECT_EQ(balls[2]->parent(), d.Find("Plate"));
  EXPECT_NEAR((balls[2]->localPosition() - Vec3{0.23f, 0.16f, 0}).Length(), 0.f, 1e-5);
}

TEST_F(GulabJamun5Test, PressesGoOnWhileBallsHopAndTheEndComesWithALandingNotADrop) {
  for (SceneObject* ball : balls) {
    Carry(ball, Pan());
    EXPECT_FALSE(level->isStopped());  // the next ball can be taken while this one hops
  }
  EXPECT_TRUE(Field("arrayOfBalls").empty());
  ASSERT_TRUE(d.StepUntil([&] { return Fried(balls[3]); }, 300));
  for (size_t i = 0; i < balls.size(); ++i) {
    Carry(balls[i], Plate());
    EXPECT_FALSE(level->isStopped());
    EXPECT_FALSE(d.Find("NextButton")->activeSelf()) << i;  // not when the last is dropped
  }
  EXPECT_TRUE(Field("arrayOfBallsTemp").empty());
  // It shows at the first landing after the last drop.
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 61));
  d.StepSeconds(1);
  for (SceneObject* ball : balls) {
    EXPECT_EQ(ball->parent(), d.Find("Plate"));
    EXPECT_NEAR((ball->localPosition() - ball->GetComponent<GulabJamunController>()->startingPosition).Length(), 0.f,
                1e-5);
  }
}

}  // namespace
}  // namespace ss
