// Pavlova level 1 on its real scene: the tissue pulled from its box, the pot, the
// traced circle with the hand's clamp, the flour pour and the ad calls at start.
#include <gtest/gtest.h>

#include "recipes/pavlova/PavlovaCakeMaking_1.h"
#include "shell/services/ad_service.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class Pavlova1Test : public LevelTest<PavlovaCakeMaking_1> {
 protected:
  void SetUp() override { Open("4.PavlovaCakeMaking_1"); }
  int Order(const char* path) { return d.Find(path)->GetComponent<SpriteView>()->sortingOrder; }
  // Pulls the tissue and drops it on the tray, then waits for the box to leave.
  void LineTheTray() {
    d.StepSeconds(1);
    d.Drag(Pos("TissueBox"), Pos("Tray"), 10);
    d.Release();
    WaitIdle();
  }
  void PlaceThePot() {
    d.StepSeconds(1.1f);
    d.Drag(Pos("MetalPot"), Pos("Tray"), 10);
    d.Release();
    WaitIdle();
  }
  // Moves the held hand so that its fingertip lands on the point.
  void MoveTipTo(Vec3 p) {
    Vec3 delta = p - Pos("Hand/Fingertip");
    Vec3 pointer = pointer_ + delta;
    d.Move(pointer);
    pointer_ = pointer;
  }
  void PressHand() {
    d.StepSeconds(1.1f);  // the hand has come in and the dots have faded in
    pointer_ = Pos("Hand");
    d.Press(pointer_);
    ASSERT_EQ(level->held(), d.Find("Hand"));
  }
  Vec3 pointer_;
};

TEST_F(Pavlova1Test, AsksForAnInterstitialThenHidesTheBannerAtStart) {
  EXPECT_EQ(AdService::calls(), (std::vector<std::string>{"ShowInterstitial", "HideBanner"}));
}

TEST_F(Pavlova1Test, TissueComesUnderTheFingerAndGoesBackToItsParkingPlace) {
  d.StepSeconds(0.4f);  // the box can be touched while it slides in
  Vec3 press = Pos("TissueBox") + Vec3{0.2f, 0.1f, 0};
  d.Press(press);
  ASSERT_EQ(level->held(), d.Find("TissuePaper"));
  EXPECT_EQ(d.CountSounds("effect", "click"), 1);
  EXPECT_NEAR(Pos("TissuePaper").x, press.x, 1e-4);
  EXPECT_NEAR(Pos("TissuePaper").y, press.y, 1e-4);
  EXPECT_EQ(Order("TissuePaper"), 2 + PavlovaCakeMaking_1::kLift);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  d.Move({3.8f, 2.0f, 0});  // well off the tray
  d.Release();
  EXPECT_NEAR(Pos("TissuePaper").y, -10, 1e-4);
  EXPECT_NEAR(Pos("TissuePaper").x, 0, 1e-4);
  EXPECT_EQ(Order("TissuePaper"), 2);
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  EXPECT_FALSE(level->isStopped());
  EXPECT_EQ(level->held(), nullptr);
}

TEST_F(Pavlova1Test, TissueLinesTheTrayWhileHeldAndPressesWaitForTheBoxToLeave) {
  d.StepSeconds(1);
  d.Press(Pos("TissueBox"));
  d.Move(Pos("Tray"));
  double dropped = d.e().clock.time;
  // Taken over as soon as its position is inside the tray, before the finger lifts.
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  ASSERT_NE(d.Find("Tray/TissuePaper"), nullptr);  // now a child of the tray
  EXPECT_EQ(Order("Tray/TissuePaper"), 2);
  d.Release();
  int clicks = d.CountSounds("effect", "click");
  // About 2 s of animation: the box and the incoming pot cannot be taken.
  d.StepSeconds(1.5f);
  d.Tap(Pos("TissueBox"));
  d.Tap(Pos("MetalPot"));
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
  EXPECT_TRUE(level->isStopped());
  WaitIdle();
  EXPECT_NEAR(d.e().clock.time - dropped, 2, 0.05);
  EXPECT_TRUE(Field("tissueBox").is_null());
  EXPECT_NEAR(d.Find("Tray/TissuePaper")->localScale().x, 1, 1e-5);
  d.StepSeconds(0.3f);  // the pot can be taken while it slides in
  d.Press(Pos("MetalPot"));
  EXPECT_EQ(level->held(), d.Find("MetalPot"));
  EXPECT_EQ(Order("MetalPot"), 5 + PavlovaCakeMaking_1::kLift);
}

TEST_F(Pavlova1Test, DotsCanBeTracedInAnyOrderEachOnce) {
  LineTheTray();
  PlaceThePot();
  PressHand();
  // Backwards round the ring, with each dot visited twice.
  const int order[] = {11, 10, 10, 9, 3, 3, 8, 7, 6, 5, 4, 2, 1};
  size_t traced = 0;
  for (int k : order) {
    std::string dot = "Dots/Dot" + std::to_string(k);
    MoveTipTo(Pos(dot.c_str()));
    if (traced < 11) {
      ASSERT_EQ(level->held(), d.Find("Hand"));
    }
    size_t now = Field("arrayOfDotsTemp").size();
    EXPECT_LE(now, traced + 1);
    traced = now;
    auto c = d.Find(dot)->GetComponent<SpriteView>()->color;
    EXPECT_EQ(c, (Color{0, 0, 0, 1})) << dot;
  }
  EXPECT_EQ(traced, 11u);
  EXPECT_EQ(level->held(), d.Find("Hand"));
  int cheers = 0;
  for (auto& s : d.sounds()) cheers += s.clip.rfind("cheer_", 0) == 0;
  // The last dot ends the step at once, the finger still down.
  MoveTipTo(Pos("Dots/Dot0"));
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_FALSE(level->isStopped());
  EXPECT_TRUE(Field("arrayOfDots").empty());
  EXPECT_EQ(Field("arrayOfDotsTemp").size(), 12u);
  int after = 0;
  for (auto& s : d.sounds()) after += s.clip.rfind("cheer_", 0) == 0;
  EXPECT_EQ(after, cheers + 1);
  EXPECT_EQ(Order("Hand"), 12 + PavlovaCakeMaking_1::kLift);  // stays lifted
  Vec3 hand = Pos("Hand");
  d.Release();
  EXPECT_NEAR(Pos("Hand").x, hand.x, 1e-5);
  d.StepSeconds(1.05f);
  EXPECT_NEAR(d.Find("CircleLine")->GetComponent<SpriteView>()->color.a, 1, 1e-5);
}

TEST_F(Pavlova1Test, TheHandStaysInsideItsBox) {
  LineTheTray();
  PlaceThePot();
  PressHand();
  struct Case { Vec3 pointer, expect; } cases[] = {
      {{9, 9, 0}, {2.9f, -0.75f, 0}},
      {{-9, -9, 0}, {-2.9f, -5.2f, 0}},
      {{-1, 5, 0}, {-1, -0.75f, 0}},
  };
  for (auto& c : cases) {  // pressed at its pivot, the hand would sit right under the finger
    d.Move(c.pointer);
    Vec3 p = Pos("Hand");
    EXPECT_NEAR(p.x, c.expect.x, 1e-4);
    EXPECT_NEAR(p.y, c.expect.y, 1e-4);
    EXPECT_EQ(p.z, 0);
  }
}

TEST_F(Pavlova1Test, AfterTheFlourDropNothingCanBeTakenAndTheNextButtonFollows) {
  LineTheTray();
  PlaceThePot();
  PressHand();
  for (int k = 0; k < 12; ++k) MoveTipTo(Pos(("Dots/Dot" + std::to_string(k)).c_str()));
  d.Release();
  ASSERT_TRUE(Field("arrayOfDots").empty());
  d.StepSeconds(1.5f);  // the bowl is still sliding in
  ASSERT_GT(Pos("WoodenBowl").y, -5.f);
  ASSERT_LT(Pos("WoodenBowl").y, -1.02f);
  d.Drag(Pos("WoodenBowl"), Pos("Tray"), 8);
  ASSERT_EQ(level->held(), nullptr);
  double dropped = d.e().clock.time;
  d.Release();
  int clicks = d.CountSounds("effect", "click");
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 600));
  EXPECT_NEAR(d.e().clock.time - dropped, 5, 0.1);
  EXPECT_EQ(d.CountSounds("loop", "pour_flour"), 1);
  d.Tap(Pos("WoodenBowl"));
  d.Tap(Pos("Hand"));
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
  EXPECT_TRUE(level->isStopped());
}

}  // namespace
}  // namespace ss
