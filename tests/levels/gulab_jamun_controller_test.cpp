// The frying controller on the balls of the real frying scene: how many frames a
// ball fries, that its fried look is opaque exactly when it is tagged done, and that
// a ball never put in the oil never changes.
#include "recipes/gulab_jamun/GulabJamunController.h"
#include "recipes/gulab_jamun/GulabJamun_5.h"

#include "tests/levels/level_test.h"

namespace ss {
namespace {

class GulabJamunControllerTest : public LevelTest<GulabJamun_5> {
 protected:
  void SetUp() override { Open("6.GulabJamun_5"); }
  GulabJamunController* Ball(int i) {
    return d.Find("Plate/Ball" + std::to_string(i))->GetComponent<GulabJamunController>();
  }
  // Frames from StartCooking until the ball is tagged done (-1: not within `limit`).
  int FramesToFry(GulabJamunController* c, int limit = 200) {
    c->StartCooking();
    for (int frame = 1; frame <= limit; ++frame) {
      d.Step();
      const bool done = c->object()->tag == "Finish";
      // The fried look is fully opaque in exactly the frame the ball is done, and the bar goes with it.
      EXPECT_EQ(c->finalShape->color.a == 1.f, done) << "frame " << frame;
      EXPECT_EQ(c->loadingBar->activeSelf(), !done) << "frame " << frame;
      if (done) return frame;
    }
    return -1;
  }
};

TEST_F(GulabJamunControllerTest, FriesInAHundredAndOneFramesFromEmptyAndAtOnceFromFull) {
  struct Case {
    float startFill;
    int frames;
  };
  const Case cases[] = {{0.f, 101}, {1.f, 1}};
  int ball = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startFill);
    GulabJamunController* fry = Ball(ball++);
    fry->loadingBarFill->SetFillAmount(c.startFill);
    EXPECT_EQ(FramesToFry(fry), c.frames);
    EXPECT_FLOAT_EQ(fry->loadingBarFill->fillAmount(), 1.f);
    EXPECT_TRUE(fry->stop);
  }
}

TEST_F(GulabJamunControllerTest, ABallNeverInTheOilStaysRawAndKeepsItsPlace) {
  GulabJamunController* fry = Ball(3);
  EXPECT_NEAR((fry->startingPosition - Vec3{0.23f, 0.16f, 0}).Length(), 0.f, 1e-6);
  EXPECT_FALSE(fry->loadingBar->activeSelf());
  d.StepSeconds(3);
  EXPECT_EQ(fry->object()->tag, "Untagged");
  EXPECT_FLOAT_EQ(fry->finalShape->color.a, 0.f);
  EXPECT_FLOAT_EQ(fry->loadingBarFill->fillAmount(), 0.f);
  EXPECT_TRUE(fry->stop);
}

TEST_F(GulabJamunControllerTest, CookingAgainADoneBallShowsTheBarForOneFrame) {
  GulabJamunController* fry = Ball(2);
  ASSERT_EQ(FramesToFry(fry), 101);
  fry->StartCooking();
  EXPECT_TRUE(fry->loadingBar->activeSelf());
  d.Step();
  EXPECT_FALSE(fry->loadingBar->activeSelf());
  EXPECT_EQ(fry->object()->tag, "Finish");
}

}  // namespace
}  // namespace ss
