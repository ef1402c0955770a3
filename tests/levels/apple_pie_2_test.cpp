// Apple pie level 2 on its real scene: the apple jumps under the finger and lands on
// the tray; the knife starts a cut only at its start marker and ends it only at its
// end marker, and a line begun survives letting go of the hand.
#include "tests/levels/level_test.h"

#include "platform/render/line_drawer.h"
#include "recipes/apple_pie/ApplePie_2.h"

namespace ss {
namespace {

class ApplePie2Test : public LevelTest<ApplePie_2> {
 protected:
  void SetUp() override { Open("9.ApplePie_2"); }
  Vec3 Knife() { return Pos("Hand/KnifeCutPoint"); }
  Vec3 Marker(int i) { return level->arrayOfHorizontalPoints[i]->object()->position(); }
  // Moves the held hand so that the blade's point goes to `to`, in a few steps.
  void KnifeTo(Vec3 to, int frames = 6) {
    Vec3 finger = d.e().input.mousePosition();
    Vec3 fingerWorld = d.e().mainCamera()->ScreenToWorldPoint(finger);
    fingerWorld.z = 0;
    Vec3 delta = to - Knife();
    for (int i = 1; i <= frames; ++i) d.Move(fingerWorld + delta * (static_cast<float>(i) / frames));
  }
  void PlaceApple() {
    DragAndRelease("ApplePlate/Apple", Pos("WoodenTray"));
    WaitIdle();
    d.StepSeconds(1.05f);  // the hand comes in
  }
  int Lines() {
    int n = 0;
    for (SceneObject* c : d.Find("WoodenTray")->children())
      if (c->GetComponent<LineDrawer>()) ++n;
    return n;
  }
};

TEST_F(ApplePie2Test, TheAppleJumpsUnderTheFingerAndGoesBackWhenLetGoOffTheTray) {
  Vec3 start = Pos("ApplePlate/Apple");
  Vec3 press = start + Vec3{0.4f, -0.3f, 0};
  d.Press(press);
  ASSERT_EQ(level->held(), d.Find("ApplePlate/Apple"));
  EXPECT_NEAR((Pos("ApplePlate/Apple") - press).Length(), 0.f, 1e-4);
  d.Move(press + Vec3{0, 1.0f, 0});
  EXPECT_NEAR((Pos("ApplePlate/Apple") - (press + Vec3{0, 1.0f, 0})).Length(), 0.f, 1e-4);
  d.Release();
  EXPECT_NEAR((Pos("ApplePlate/Apple") - start).Length(), 0.f, 1e-5);
  EXPECT_FALSE(level->isStopped());
  // Dropped on the tray it lands at its place there, and the hand comes in.
  PlaceApple();
  EXPECT_EQ(d.Find("ApplePlate/Apple"), nullptr);
  SceneObject* apple = d.Find("WoodenTray/Apple");
  ASSERT_NE(apple, nullptr);
  EXPECT_NEAR((apple->position() - Vec3{0.3f, -0.88f, 0}).Length(), 0.f, 1e-4);
  EXPECT_NEAR(Pos("Hand").y, -1.74f, 1e-4);
}

TEST_F(ApplePie2Test, ACutStartsOnlyAtItsStartMarkerAndABegunLineSurvivesLettingGo) {
  PlaceApple();
  d.Press(Pos("Hand"));
  ASSERT_EQ(level->held(), d.Find("Hand"));
  // Through the end marker first: nothing starts, nothing ends.
  KnifeTo(Marker(1));
  EXPECT_EQ(Lines(), 0);
  EXPECT_EQ(level->arrayOfHorizontalPoints.size(), 6u);
  // At the start marker the line begins; it follows the knife.
  KnifeTo(Marker(0));
  ASSERT_EQ(Lines(), 1);
  KnifeTo(Marker(0) + Vec3{0, -0.8f, 0});
  LineDrawer* line = nullptr;
  for (SceneObject* c : d.Find("WoodenTray")->children())
    if (auto* l = c->GetComponent<LineDrawer>()) line = l;
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR((line->points[0] - Marker(0)).Length(), 0.f, 1e-4);
  EXPECT_NEAR((line->points[1] - Knife()).Length(), 0.f, 1e-4);
  // Let go mid-cut: the hand goes back, the line stays with its start on the marker.
  d.Release();
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(Lines(), 1);
  EXPECT_NEAR((line->points[0] - Marker(0)).Length(), 0.f, 1e-4);
  // Taken again, the same line goes on and the cut completes at the end marker.
  d.Press(Pos("Hand"));
  ASSERT_EQ(level->held(), d.Find("Hand"));
  KnifeTo(Marker(1) + Vec3{0.6f, 0.3f, 0});
  EXPECT_EQ(Lines(), 1);
  EXPECT_NEAR((line->points[1] - Knife()).Length(), 0.f, 1e-4);
  EXPECT_EQ(d.CountSounds("effect", "knife_chop"), 0);
  KnifeTo(Marker(1));
  EXPECT_EQ(d.CountSounds("effect", "knife_chop"), 1);
  EXPECT_EQ(level->held(), nullptr);
  d.Step();  // the finished line is gone with the cut
  EXPECT_EQ(Lines(), 0);
  d.Release();
  // While the hand returns, presses are ignored.
  d.StepSeconds(0.5f);
  d.Press(Pos("Hand"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_EQ(level->arrayOfHorizontalPoints.size(), 4u);
  EXPECT_EQ(level->arrayOfAppleParts.size(), 2u);
}

TEST_F(ApplePie2Test, EachCutSlidesOnePartAsideAndTheLastPairEndsTheLevel) {
  PlaceApple();
  for (int cut = 0; cut < 3; ++cut) {
    SceneObject* part = level->arrayOfAppleParts[0];
    // The part slides from its place relative to the slices left of it.
    const float before = part->position().x - part->parent()->position().x;
    d.Press(Pos("Hand"));
    KnifeTo(Marker(0));
    KnifeTo(Marker(1));
    d.Release();
    ASSERT_TRUE(d.StepUntil([&] { return !level->isStopped() || d.Find("NextButton")->activeSelf(); }, 300));
    d.StepSeconds(0.55f);
    const float slid = part->position().x - part->parent()->position().x - before;
    EXPECT_GE(slid, 0.1f - 1e-4f) << "cut " << cut;
    EXPECT_LE(slid, 0.5f + 1e-4f) << "cut " << cut;
  }
  EXPECT_TRUE(level->arrayOfHorizontalPoints.empty());
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  EXPECT_NEAR(Pos("Effects/FireworkPS").Length(), 0.f, 1e-5);
  EXPECT_EQ(d.CountSounds("effect", "knife_chop"), 3);
  // Finished: the hand can no longer be taken.
  d.Press(Pos("Hand"));
  EXPECT_EQ(level->held(), nullptr);
}

}  // namespace
}  // namespace ss
