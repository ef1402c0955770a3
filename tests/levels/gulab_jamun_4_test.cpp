// Gulab jamun level 4 on its real scene: the tosses go only from the hand that holds
// the piece, the dough gets smaller by the same step every cycle, and the tray's
// places set how many balls are made.
#include "recipes/gulab_jamun/GulabJamun_4.h"

#include "tests/levels/level_test.h"

namespace ss {
namespace {

class GulabJamun4Test : public LevelTest<GulabJamun_4> {
 protected:
  void SetUp() override { Open("6.GulabJamun_4"); }
  int Count() { return Field("doughToHandCounter").get<int>(); }
  bool Picked() { return Field("isDoughPicked").get<bool>(); }
  SceneObject* PieceIn() {
    for (const char* hand : {"LeftHand", "RightHand", "TakingHand"})
      for (SceneObject* c : d.Find(hand)->children())
        if (c->name != "SmallBallPoint") return c;
    return nullptr;
  }
  Vec3 DoughPlace() { return d.Find("Plate")->GetComponent<BoxCollider>()->bounds().center; }
  // Until the taking hand has risen and rests.
  void HandUp() {
    WaitIdle();
    ASSERT_TRUE(d.StepUntil([&] { return d.e().tweens.TweensOf(d.Find("TakingHand")).empty(); }, 120));
    EXPECT_NEAR(Pos("TakingHand").y, -1.64f, 1e-4);
  }
  // The taking hand up, onto the dough, and over to the left hand.
  void TakePiece() {
    HandUp();
    DragAndRelease("TakingHand", DoughPlace());
    ASSERT_TRUE(d.StepUntil([&] { return Picked(); }, 120));
  }
  void TapHand(const char* hand) {
    d.Tap(Pos(hand));
    WaitIdle();
  }
  // Five tosses, then the ball goes onto the tray and the next cycle (or the end) begins.
  void Shape() {
    for (int i = 0; i < 5; ++i) TapHand(i % 2 == 0 ? "LeftHand" : "RightHand");
    ASSERT_TRUE(d.StepUntil([&] { return !Picked() || d.Find("NextButton")->activeSelf(); }, 300));
  }
};

TEST_F(GulabJamun4Test, OnlyTheHandHoldingThePieceTossesIt) {
  TakePiece();
  ASSERT_NE(PieceIn(), nullptr);
  EXPECT_EQ(PieceIn()->parent(), d.Find("LeftHand"));
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());

  d.Tap(Pos("RightHand"));  // the right hand is empty
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(level->isStopped());
  EXPECT_EQ(d.CountSounds("effect", "dough_bounce"), 0);

  d.Tap(Pos("LeftHand"));
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(level->isStopped());
  EXPECT_EQ(d.CountSounds("effect", "dough_bounce"), 1);
  d.Tap(Pos("RightHand"));  // while the piece flies nothing is taken
  EXPECT_EQ(Count(), 1);
  WaitIdle();
  EXPECT_EQ(PieceIn()->parent(), d.Find("RightHand"));
  EXPECT_NEAR((PieceIn()->position() - Pos("RightHand/SmallBallPoint")).Length(), 0.f, 1e-4);
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());  // no hint towards the right hand

  d.Tap(Pos("LeftHand"));  // now the left one is empty
  EXPECT_EQ(Count(), 1);
  TapHand("RightHand");
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(PieceIn()->parent(), d.Find("LeftHand"));
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());  // back to the left hand
  TapHand("LeftHand");
  TapHand("RightHand");
  TapHand("LeftHand");
  EXPECT_EQ(Count(), 5);
  // After the fifth toss no hand answers until the next cycle.
  d.Tap(Pos("RightHand"));
  d.Tap(Pos("LeftHand"));
  EXPECT_EQ(Count(), 5);
  EXPECT_EQ(d.CountSounds("effect", "dough_bounce"), 5);
  ASSERT_TRUE(d.StepUntil([&] { return !Picked(); }, 300));
  ASSERT_EQ(d.Find("Tray/Place1")->childCount(), 1);
  EXPECT_NEAR((d.Find("Tray/Place1")->GetChild(0)->position() - Pos("Tray/Place1")).Length(), 0.f, 1e-5);
  EXPECT_EQ(Field("arrayOfPoints").size(), 3u);
}

TEST_F(GulabJamun4Test, TheDoughShrinksByTheSameStepEachCycleAndThePlacesSetTheCycles) {
  SceneObject* dough = d.Find("Plate/Dough");
  dough->SetLocalScale({1.3f, 1.1f, 0.5f});  // whatever its scale
  // A hand let go short of the plate goes back and takes nothing.
  HandUp();
  Vec3 home = Pos("TakingHand");
  DragAndRelease("TakingHand", home + Vec3{0, 1.2f, 0});
  EXPECT_NEAR((Pos("TakingHand") - home).Length(), 0.f, 1e-5);
  EXPECT_FALSE(Picked());
  EXPECT_FLOAT_EQ(dough->localScale().x, 1.3f);

  const int places = 4;
  ASSERT_EQ(Field("arrayOfPoints").size(), static_cast<size_t>(places));
  for (int cycle = 0; cycle < places; ++cycle) {
    SCOPED_TRACE(cycle);
    if (cycle > 0) {
      // Later cycles: the taking hand rises again from below, the right hand waits below.
      EXPECT_NEAR(Pos("TakingHand").x, 3.27f, 1e-4);
      EXPECT_LT(Pos("TakingHand").y, -1.64f);
      EXPECT_NEAR(Pos("RightHand").y, -5.49f, 1e-4);
    }
    TakePiece();
    EXPECT_NEAR(dough->localScale().x, 1.3f - 0.2f * (cycle + 1), 1e-5);
    EXPECT_NEAR(dough->localScale().y, 1.1f - 0.2f * (cycle + 1), 1e-5);
    EXPECT_FLOAT_EQ(dough->localScale().z, 1.f);
    ASSERT_TRUE(d.StepUntil([&] { return Pos("RightHand").y >= -2.106f - 1e-4f; }, 120));
    EXPECT_FALSE(d.Find("NextButton")->activeSelf());
    Shape();
  }
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  EXPECT_TRUE(Field("arrayOfPoints").empty());
  for (const char* place : {"Tray/Place1", "Tray/Place2", "Tray/Place3", "Tray/Place4"})
    EXPECT_EQ(d.Find(place)->childCount(), 1) << place;
  // The taking hand is not offered again.
  d.Press(Pos("TakingHand"));
  EXPECT_EQ(level->held(), nullptr);
}

}  // namespace
}  // namespace ss
