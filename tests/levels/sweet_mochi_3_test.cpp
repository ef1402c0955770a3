// Sweet mochi level 3 on its real scene: the plate onto the stove, the order of the
// stove's switches and its display, and the stirring with its half-way picture.
#include <algorithm>
#include <cmath>

#include "recipes/sweet_mochi/SweetMochi_3.h"
#include "shell/navigation/go_to_next_scene_direct.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class SweetMochi3Test : public LevelTest<SweetMochi_3> {
 protected:
  void SetUp() override {
    Open("5.SweetMochi_3");
    plate = d.Find("Plate");
    mixture = d.Find("Plate/MixtureLayer")->GetComponent<SpriteView>();
  }

  std::string Display() { return d.Find("Cooker/Stove/Display")->GetComponent<UIText>()->text; }
  float Progress() { return Field("currentFillAmountValue").get<float>(); }
  // Drags the plate onto the stove (the finger stays down) and waits for the landing.
  void LandPlate() {
    d.Drag(plate->position(), Pos("Cooker"), 12);
    d.Release();
    WaitIdle();
  }
  // Where to hold the hand so that its spatula touches the stove.
  Vec3 OverStove() { return Pos("Cooker") - Vec3{0, 0.2f, 0} - (Pos("Hand/Spatula") - Pos("Hand")); }

  SceneObject* plate = nullptr;  // a child of the stove once it has landed
  SpriteView* mixture = nullptr;
};

TEST_F(SweetMochi3Test, ThePlateIsTakenOnItsWayInAndLandsOnTheBurnerWhileTheFingerIsDown) {
  d.StepSeconds(0.3f);
  ASSERT_GT(plate->position().y, -0.4f);  // still coming in
  d.Press(plate->position());
  ASSERT_EQ(level->held(), plate);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  for (int i = 1; i <= 12 && level->held(); ++i) d.Move(Lerp(plate->position(), Pos("Cooker"), i / 12.f));
  EXPECT_EQ(level->held(), nullptr);  // taken over at once
  EXPECT_TRUE(level->isStopped());
  EXPECT_EQ(plate->parent(), d.Find("Cooker"));
  EXPECT_EQ(plate->GetComponent<SpriteView>()->sortingLayerName, "Drag_Layer");
  d.Release();
  WaitIdle();
  EXPECT_EQ(level->plateObject, nullptr);
  EXPECT_NEAR(plate->localPosition().x, 0, 1e-5);
  EXPECT_NEAR(plate->localPosition().y, 0, 1e-5);
  EXPECT_TRUE(d.Find("Effects/MagicPoofPS")->GetComponent<ParticleEffect>()->isPlaying());
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  // The stove slides to the middle, the plate with it; then the hint shows the on switch.
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("Cooker").x, 0, 1e-5);
  EXPECT_NEAR(plate->position().x, 0, 1e-5);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, 0.8f, 1e-5);
}

TEST_F(SweetMochi3Test, TheSwitchesWorkOnlyInTheirTurn) {
  d.StepSeconds(1.1f);
  d.TapAt("Cooker/Stove/OnSwitch");
  d.TapAt("Cooker/Stove/OffSwitch");
  EXPECT_EQ(Display(), "");
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  LandPlate();
  // The on switch works as soon as the plate has landed, while the stove still slides.
  ASSERT_GT(Pos("Cooker").x, 0.2f);
  const int clicks = d.CountSounds("effect", "click");  // the plate's pick-up
  d.TapAt("Cooker/Stove/OffSwitch");
  EXPECT_EQ(Display(), "");
  d.TapAt("Cooker/Stove/OnSwitch");
  EXPECT_EQ(Display(), "27C");
  EXPECT_TRUE(Field("isStoveOn").get<bool>());
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks + 1);
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  EXPECT_FALSE(level->isStopped());  // a switch neither selects nor stops
  EXPECT_EQ(level->held(), nullptr);
  d.StepSeconds(1.1f);
  EXPECT_NEAR(Pos("Cooker").x, 0, 1e-5);
  EXPECT_NEAR(Pos("Hand").y, -1.7f, 1e-4);
  // Switched on while sliding: at the end of the slide the hint does not point at
  // the switch that is done with, and the stirring's hint slides alone.
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  d.Press(Pos("Hand"));
  float farthest = 0;  // from the stirring hint's line x = 0, y from -0.11 to 0.22
  for (int i = 0; i < 40; ++i) {
    d.Step();
    const Vec3 at = Pos("Indicator");
    farthest = std::max({farthest, std::abs(at.x), -0.11f - at.y, at.y - 0.22f});
  }
  EXPECT_LT(farthest, 1e-4f);
  d.Release();
  // Once on, the on switch is done with (pressed beside the hand that covers part of
  // it); the off switch waits for the hand to leave.
  const int handClicks = d.CountSounds("effect", "click");
  d.Tap(Pos("Cooker/Stove/OnSwitch") + Vec3{0.22f, 0, 0});
  d.TapAt("Cooker/Stove/OffSwitch");
  EXPECT_EQ(d.CountSounds("effect", "click"), handClicks);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(Display(), "27C");
  EXPECT_FALSE(Field("isStoveOff").get<bool>());
}

// Stirring, to the next button: the flips by progress, the half-way picture on
// every contact frame from the 41st to the 50th, the hundredth frame finishing.
TEST_F(SweetMochi3Test, StirringCooksTheDoughAndTheOffSwitchShowsTheNextButton) {
  d.StepSeconds(1.1f);
  LandPlate();
  d.TapAt("Cooker/Stove/OnSwitch");
  d.StepSeconds(0.4f);
  ASSERT_LT(Pos("Hand").y, -1.8f);  // still coming in: it can be taken already
  d.Press(Pos("Hand"));
  ASSERT_EQ(level->held(), d.Find("Hand"));
  const Vec3 over = OverStove();
  d.Move(over);
  int contact = 1;
  EXPECT_EQ(d.CountSounds("loop", "stir_loop"), 1);
  struct Flip {
    int frame;
    bool x, y;
  };
  const Flip flips[] = {{5, true, false},  {15, true, true},  {25, false, true}, {35, true, false},
                        {45, false, false}, {55, true, false}, {65, true, true},  {75, false, true},
                        {85, true, false},  {95, false, false}};
  const std::string start = "sweet_mochi/dough_batter.svg", half = "sweet_mochi/dough_half_cooked.svg";
  while (d.Find("LoadingBar")->activeSelf() && contact < 150) {
    for (const Flip& f : flips) {
      if (f.frame != contact) continue;
      EXPECT_EQ(mixture->flipX, f.x) << contact;
      EXPECT_EQ(mixture->flipY, f.y) << contact;
    }
    if (contact <= 40) EXPECT_EQ(mixture->sprite.image, start) << contact;
    if (contact > 40 && contact <= 50) {
      EXPECT_EQ(mixture->sprite.image, half) << contact;
      mixture->SetSprite(Sprite{start, {}});  // set again on the next frame of contact
    }
    if (contact == 51) EXPECT_EQ(mixture->sprite.image, start);  // not past half-way
    if (contact == 60) {
      // Off the stove the progress waits but the stirring sound goes on.
      d.Move(over + Vec3{0, -3, 0});
      EXPECT_NEAR(Progress(), 0.6f, 1e-4);
      EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
      d.Move(over);
    } else {
      d.Step();
    }
    ++contact;
  }
  EXPECT_EQ(contact, 100);
  EXPECT_EQ(mixture->sprite.image, "sweet_mochi/dough_cooked.svg");
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  d.TapAt("Cooker/Stove/OffSwitch");  // the hand is still leaving
  EXPECT_EQ(Display(), "27C");
  WaitIdle();
  EXPECT_EQ(level->handObject, nullptr);
  EXPECT_NEAR(Pos("Hand").y, -5.12f, 1e-4);
  EXPECT_TRUE(d.Find("Effects/FireworkPS")->GetComponent<ParticleEffect>()->isPlaying());
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, -0.95f, 1e-5);
  d.TapAt("Cooker/Stove/OffSwitch");
  EXPECT_EQ(Display(), "0C");
  EXPECT_TRUE(Field("isStoveOff").get<bool>());
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  // Nothing is left to press in the level.
  const int clicks = d.CountSounds("effect", "click");
  for (const char* p : {"Cooker/Stove/OffSwitch", "Cooker/Stove/OnSwitch", "Cooker/Plate"}) d.TapAt(p);
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
  EXPECT_EQ(Display(), "0C");
  EXPECT_FALSE(level->isStopped());
  EXPECT_EQ(d.Find("NextButton")->GetComponent<GoToNextSceneDirect>()->nextSceneName, "5.SweetMochi_4");
}

}  // namespace
}  // namespace ss
