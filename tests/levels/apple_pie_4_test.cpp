// Apple pie level 4 on its real scene: a piece goes in as soon as its picture
// touches a free place, one piece per place; the last brings the mixture; the spoon
// and the crumble jump under the finger and go back when let go off the dish.
#include "tests/levels/level_test.h"

#include "recipes/apple_pie/ApplePie_4.h"

namespace ss {
namespace {

class ApplePie4Test : public LevelTest<ApplePie_4> {
 protected:
  void SetUp() override {
    Open("9.ApplePie_4");
    d.StepSeconds(1.05f);  // the plate has come in
  }
  SpriteView* Sprite(SceneObject* o) { return o->GetComponent<SpriteView>(); }
  // Takes the piece and moves it until its picture just overlaps the place's picture from the right.
  void TouchPlace(SceneObject* piece, SceneObject* place) {
    const BoxBounds a = Sprite(piece)->bounds(), b = Sprite(place)->bounds();
    Vec3 to = b.center + Vec3{b.extents.x + a.extents.x - 0.01f, 0, 0};
    Vec3 grip = piece->position();
    d.Press(grip);
    ASSERT_EQ(level->held(), piece);
    d.Move(grip + (to - piece->position()));
  }
  void PlaceAllPieces() {
    while (!level->arrayOfApplePiecesToPlace.empty()) {
      SceneObject* piece = level->arrayOfApplePiecesToPlace[0];
      d.Drag(piece->position(), level->arrayOfApplePieces[0]->position(), 20);
      d.Release();
    }
  }
};

TEST_F(ApplePie4Test, APieceGoesInAsItTouchesAFreePlaceAndTheNextCanBeTakenAtOnce) {
  SceneObject* piece = level->arrayOfApplePiecesToPlace[0];
  SceneObject* place = level->arrayOfApplePieces[2];
  TouchPlace(piece, place);
  EXPECT_EQ(level->held(), nullptr);  // placed while the finger is still down
  EXPECT_FALSE(level->isStopped());
  EXPECT_EQ(level->arrayOfApplePieces.size(), 5u);
  EXPECT_EQ(level->arrayOfApplePiecesToPlace.size(), 5u);
  EXPECT_EQ(std::count(level->arrayOfApplePieces.begin(), level->arrayOfApplePieces.end(), Ref<SceneObject>(place)), 0);
  Vec3 where = piece->position();
  d.Release();
  EXPECT_NEAR((piece->position() - where).Length(), 0.f, 1e-5);  // not snapped back: it fades where it is
  // The next piece is taken at once, and does not jump under the finger.
  SceneObject* next = level->arrayOfApplePiecesToPlace[0];
  Vec3 grip = next->position() + Vec3{0.15f, 0.05f, 0};
  Vec3 before = next->position();
  d.Press(grip);
  EXPECT_EQ(level->held(), next);
  EXPECT_NEAR((next->position() - before).Length(), 0.f, 1e-5);
  d.Release();
  d.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(Sprite(place)->color.a, 1.f);
  EXPECT_FLOAT_EQ(Sprite(piece)->color.a, 0.f);
}

TEST_F(ApplePie4Test, TheLastPieceBringsTheMixtureThenTheCrumbleFinishesThePie) {
  // The spoon is not for taking while pieces are left.
  d.Press(Pos("MixtureBowl/Spoon"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  PlaceAllPieces();
  EXPECT_TRUE(level->arrayOfApplePieces.empty());
  d.StepSeconds(2.05f);
  EXPECT_NEAR(Pos("MixtureBowl").y, -0.48f, 1e-4);
  EXPECT_NEAR(Pos("ApplesPlate").y, -5.37f, 1e-4);
  // The spoon jumps under the finger; let go off the dish it goes back to where it was.
  Vec3 spoon = Pos("MixtureBowl/Spoon");
  Vec3 press = spoon + Vec3{0.5f, 0.2f, 0};
  d.Press(press);
  ASSERT_EQ(level->held(), d.Find("MixtureBowl/Spoon"));
  EXPECT_NEAR((Pos("MixtureBowl/Spoon") - press).Length(), 0.f, 1e-4);
  d.Move(press + Vec3{0, 1.0f, 0});
  d.Release();
  EXPECT_NEAR((Pos("MixtureBowl/Spoon") - spoon).Length(), 0.f, 1e-5);
  // Onto the dish: it pours, comes back and the bowl leaves; the crumble comes in.
  d.Drag(spoon, Pos("PieDish"), 12);
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_EQ(Field("isHoneyPasted"), true);
  EXPECT_NEAR(d.Find("PieDish/MixtureLayer")->localScale().x, 1.f, 1e-4);
  EXPECT_EQ(d.CountSounds("loop", "pour_syrup"), 1);
  d.StepSeconds(2.05f);
  EXPECT_NEAR(Pos("CrumbleBowl").y, -0.45f, 1e-4);
  EXPECT_NEAR(d.Find("MixtureBowl/Spoon/itemLayer")->localScale().x, 1.f, 1e-5);
  // The crumble jumps under the finger too, and lands in the dish.
  Vec3 crumble = Pos("CrumbleBowl/Crumble");
  press = crumble + Vec3{-0.6f, 0.1f, 0};
  d.Press(press);
  ASSERT_EQ(level->held(), d.Find("CrumbleBowl/Crumble"));
  EXPECT_NEAR((Pos("CrumbleBowl/Crumble") - press).Length(), 0.f, 1e-4);
  d.Move(Pos("PieDish"));
  d.Release();
  WaitIdle();
  SceneObject* onPie = d.Find("PieDish/Crumble");
  ASSERT_NE(onPie, nullptr);
  EXPECT_NEAR((onPie->position() - Pos("PieDish")).Length(), 0.f, 1e-4);
  EXPECT_NEAR((Pos("Effects/FireworkPS") - Pos("PieDish")).Length(), 0.f, 1e-4);
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  d.Press(onPie->position());
  EXPECT_EQ(level->held(), nullptr);
}

}  // namespace
}  // namespace ss
