// Gulab jamun level 3 on its real scene: flour and baking soda poured (the soda's
// spoon goes back onto its box, which then leaves), the kneading hand held inside
// its box on and off the plate, its animation only while it kneads, and the dough
// taking its pictures from the image array over 199 frames of kneading.
#include <gtest/gtest.h>

#include <algorithm>

#include "recipes/gulab_jamun/GulabJamun_3.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class GulabJamun3Test : public LevelTest<GulabJamun_3> {
 protected:
  void SetUp() override { Open("6.GulabJamun_3"); }

  Vec3 PlatePoint() { return level->plateCollider->bounds().center; }
  SpriteView* Dough() { return d.Find("Plate/Dough")->GetComponent<SpriteView>(); }
  Animator* HandAnimator() { return d.Find("Hand")->GetComponent<Animator>(); }

  void PourBoth() {
    d.StepSeconds(1.1f);  // both have come in
    DragAndRelease("FlourBowl", PlatePoint());
    WaitIdle();
    DragAndRelease("SodaBox/SodaSpoon", PlatePoint());
    WaitIdle();
    ASSERT_TRUE(Field("isAllItemPoured").get<bool>());
    d.StepSeconds(1.05f);  // the hand has come in and the bar is shown
    ASSERT_TRUE(d.Find("LoadingBar")->activeSelf());
  }
  // Presses the hand; returns the pointer.
  Vec3 TakeHand() {
    pointer_ = Pos("Hand");
    d.Press(pointer_);
    EXPECT_EQ(level->held(), d.Find("Hand"));
    return pointer_;
  }
  void MoveTo(Vec3 p) {
    pointer_ = p;
    d.Move(p);
  }
  // Moves the held hand so that its fist comes down on the dough.
  void OntoTheDough() { MoveTo(pointer_ + (Pos("Plate/Dough") - Pos("Hand/Fist"))); }
  Vec3 pointer_;
};

TEST_F(GulabJamun3Test, AnIngredientSnapsBackOffThePlateAndPoursOnceItEntersIt) {
  d.StepSeconds(1.1f);
  EXPECT_NEAR(Pos("FlourBowl").y, -1.69f, 1e-4);
  EXPECT_NEAR(Pos("SodaBox").y, -1.7f, 1e-4);
  Vec3 bowl = Pos("FlourBowl");
  d.Drag(bowl, {2.0f, 1.5f, 0}, 8);  // above the plate, never in it
  EXPECT_EQ(level->held(), d.Find("FlourBowl"));
  d.Release();
  EXPECT_NEAR(Pos("FlourBowl").x, bowl.x, 1e-5);
  EXPECT_NEAR(Pos("FlourBowl").y, bowl.y, 1e-5);
  EXPECT_EQ(d.Find("FlourBowl")->GetComponent<SpriteView>()->sortingLayerName, "Default");
  EXPECT_NE(level->floorBowl, nullptr);

  // The soda spoon pours the moment it is in the plate, with the finger still down.
  Vec3 spoonHome = d.Find("SodaBox/SodaSpoon")->localPosition();
  d.Press(Pos("SodaBox/SodaSpoon"));
  d.Move(PlatePoint());
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  d.Release();
  // Hop, tilt and pour; then the spoon goes back onto its box ...
  d.StepSeconds(1.5f + 2.0f + 0.5f + 1.02f);
  Vec3 back = d.Find("SodaBox/SodaSpoon")->localPosition();
  EXPECT_NEAR(back.x, -0.497f, 1e-4);
  EXPECT_NEAR(back.y, 0.738f, 1e-4);
  EXPECT_NEAR(back.x, spoonHome.x, 1e-4);
  EXPECT_NEAR(d.Find("Plate/BakingSodaLayer")->localScale().x, 1.f, 1e-5);
  EXPECT_EQ(d.CountSounds("effect", "success_chime"), 1);
  // ... and the box takes it away; only once it is gone are presses taken again.
  EXPECT_NE(level->bakingSodaObject, nullptr);
  EXPECT_TRUE(level->isStopped());
  d.Press(Pos("FlourBowl"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_NEAR(Pos("SodaBox").y, -5.32f, 1e-4);
  EXPECT_EQ(level->bakingSodaObject, nullptr);
  EXPECT_FALSE(Field("isAllItemPoured").get<bool>());  // the flour is still to come
}

TEST_F(GulabJamun3Test, TheHandStaysInsideItsBoxOnAndOffThePlate) {
  PourBoth();
  const Vec3 rest = Pos("Hand");
  Vec3 grip = TakeHand();
  struct Case {
    Vec3 free;      // where the finger alone would take the hand
    Vec3 expected;  // where it is
  };
  const Case cases[] = {
      {{-6.0f, 2.0f, 0}, {-3.01f, -1.65f, 0}},  // far up left
      {{6.0f, -6.0f, 0}, {3.23f, -3.69f, 0}},   // far down right
      {{0.5f, -2.5f, 0}, {0.5f, -2.5f, 0}},     // inside the box, below the plate
      {{0.0f, -1.0f, 0}, {0.0f, -1.65f, 0}},    // up onto the plate: held at the top of the box
      {{-1.0f, -1.7f, 0}, {-1.0f, -1.7f, 0}},   // on the plate, inside the box
  };
  for (const Case& c : cases) {
    d.Move(grip + (c.free - rest));
    Vec3 hand = Pos("Hand");
    EXPECT_NEAR(hand.x, c.expected.x, 1e-4) << c.free.x << " " << c.free.y;
    EXPECT_NEAR(hand.y, c.expected.y, 1e-4) << c.free.x << " " << c.free.y;
    EXPECT_FLOAT_EQ(hand.z, 0.f);
  }
  // The last two are on the plate and knead; the others do not.
  EXPECT_NEAR(Field("currentFillAmountValue").get<float>(), 2 * 0.005f, 1e-6);
}

TEST_F(GulabJamun3Test, TheKneadingAnimationRunsOnlyWhileTheHandIsOnThePlate) {
  PourBoth();
  EXPECT_FALSE(HandAnimator()->enabled());
  Vec3 grip = TakeHand();
  EXPECT_FALSE(HandAnimator()->enabled());  // held but not yet on the plate
  OntoTheDough();
  EXPECT_TRUE(HandAnimator()->enabled());
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
  d.Step(10);
  float v = Field("currentFillAmountValue").get<float>();
  EXPECT_NEAR(v, 11 * 0.005f, 1e-5);
  // Off the plate: the animation and the sound stop, the progress stays.
  MoveTo({-3.5f, -3.0f, 0});
  EXPECT_FALSE(HandAnimator()->enabled());
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  EXPECT_FLOAT_EQ(Field("currentFillAmountValue").get<float>(), v);
  // Back on, then let go on the plate: the release stops it too and snaps the hand back.
  OntoTheDough();
  EXPECT_TRUE(HandAnimator()->enabled());
  d.Release();
  EXPECT_FALSE(HandAnimator()->enabled());
  EXPECT_EQ(d.Find("Hand")->GetComponent<SpriteView>()->sortingLayerName, "Default");
  EXPECT_NEAR(Pos("Hand").x, grip.x, 1e-5);
  EXPECT_NEAR(Pos("Hand").y, grip.y, 1e-5);
  EXPECT_FALSE(level->isStopped());
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
}

TEST_F(GulabJamun3Test, KneadingTakes199FramesAndTheDoughShowsTheImageArrayInTurn) {
  // The pictures come from the level's array, whatever the scene puts in it.
  std::vector<Sprite> pictures;
  for (const char* name : {"a.svg", "b.svg", "c.svg", "d.svg", "e.svg", "last.svg"}) {
    Sprite picture;
    picture.image = name;
    pictures.push_back(picture);
  }
  level->arrayOfMixtureImages = pictures;
  const Sprite start = Dough()->sprite;
  PourBoth();
  TakeHand();
  OntoTheDough();
  int frames = 1;
  struct Seen {
    int frame;
    Sprite sprite;
    bool flipX, flipY;
  };
  const Seen expected[] = {
      {10, start, true, false},        // v 0.05: flipX only, the picture as it was
      {30, pictures[0], true, true},   // v 0.15
      {50, pictures[0], false, true},  // v 0.25: picture kept
      {70, pictures[1], true, false},  // v 0.35
      {110, pictures[2], true, false}, // v 0.55: flipY as it was
      {150, pictures[3], false, true}, // v 0.75
      {190, pictures[3], false, false} // v 0.95
  };
  size_t next = 0;
  while (d.Find("LoadingBar")->activeSelf() && frames < 400) {
    if (next < std::size(expected) && frames == expected[next].frame) {
      EXPECT_EQ(Dough()->sprite.image, expected[next].sprite.image) << "frame " << frames;
      EXPECT_EQ(Dough()->flipX, expected[next].flipX) << "frame " << frames;
      EXPECT_EQ(Dough()->flipY, expected[next].flipY) << "frame " << frames;
      ++next;
    }
    d.Step();
    ++frames;
  }
  EXPECT_EQ(next, std::size(expected));
  EXPECT_EQ(frames, 199);
  EXPECT_GT(Field("currentFillAmountValue").get<float>(), 0.99f);
  EXPECT_EQ(Dough()->sprite.image, "last.svg");  // the last entry, not entry 4
  EXPECT_FLOAT_EQ(Dough()->color.a, 1.f);        // the dough's colour is left alone
  EXPECT_LT(d.Find("Plate/FlourLayer")->GetComponent<SpriteView>()->color.a, 0.f);
  EXPECT_EQ(level->held(), nullptr);

  // The hand leaves, fireworks, the next button; no more input after that.
  d.Release();
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("Hand").y, -5.12f, 1e-4);
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  EXPECT_TRUE(level->isStopped());
  int clicks = d.CountSounds("effect", "click");
  d.Tap(Pos("Plate"));
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
  d.Tap(Pos("NextButton"));
  d.StepSeconds(3);
  auto loaded = d.scenesLoaded();
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), "6.GulabJamun_4"), loaded.end());
}

}  // namespace
}  // namespace ss
