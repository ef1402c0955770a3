// Apple pie level 5 on its real scene: the oven buttons only in turn, the tray no
// longer touchable once in, the next button while the pie and the fruit pot still
// slide, and the recipe completion mark of the recipe chosen on the map.
#include "tests/levels/level_test.h"

#include "recipes/apple_pie/ApplePie_5.h"
#include "shell/scenes/map_scene.h"

namespace ss {
namespace {

class ApplePie5Test : public LevelTest<ApplePie_5> {
 protected:
  void SetUp() override {
    MapScene::selectedLevelNumber = 5;  // apple pie is recipe 5 on the map
    Open("9.ApplePie_5");
  }
  UIButton* Button(const char* path) { return d.Find(path)->GetComponent<UIButton>(); }
  void TrayIntoOven() {
    d.StepSeconds(0.6f);
    d.Press(Pos("Tray"));
    d.Move(Pos("Oven") + Vec3{0, -0.36f, 0});
    d.Release();
    d.StepSeconds(1.05f);
  }
};

TEST_F(ApplePie5Test, TheOvenButtonsWorkOnlyInTurnAndTheTrayStaysInOnceIn) {
  EXPECT_FALSE(Button("Oven/OnButton")->interactable);
  EXPECT_FALSE(Button("Oven/OffButton")->interactable);
  d.TapAt("Oven/OnButton");
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 0);
  // Let go outside the oven, the tray goes back to where it was taken.
  d.StepSeconds(0.6f);
  EXPECT_NEAR(Pos("Tray").y, -2.17f, 1e-4);
  Vec3 tray = Pos("Tray");
  d.Press(tray);
  ASSERT_EQ(level->held(), d.Find("Tray"));
  d.Move(tray + Vec3{3.0f, 0.2f, 0});
  d.Release();
  EXPECT_NEAR((Pos("Tray") - tray).Length(), 0.f, 1e-5);
  TrayIntoOven();
  EXPECT_TRUE(d.Find("Oven/CloseDoor")->activeSelf());
  EXPECT_FALSE(d.Find("Oven/OpenDoor")->activeSelf());
  EXPECT_NEAR((Pos("Tray") - Vec3{0.029f, -0.745f, 0}).Length(), 0.f, 1e-4);
  EXPECT_NEAR((Pos("Effects/MagicPoofPS") - Pos("Tray")).Length(), 0.f, 1e-4);  // the burst at the tray
  EXPECT_TRUE(Button("Oven/OnButton")->interactable);
  EXPECT_FALSE(Button("Oven/OffButton")->interactable);
  d.Press(Pos("Tray"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  d.TapAt("Oven/OnButton");
  d.TapAt("Oven/OnButton");
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 1);
  d.StepSeconds(2.5f);
  d.TapAt("Oven/OffButton");  // not baked yet
  EXPECT_TRUE(d.Find("Oven/CloseDoor")->activeSelf());
  d.StepSeconds(0.6f);
  ASSERT_TRUE(Button("Oven/OffButton")->interactable);
  EXPECT_FLOAT_EQ(d.Find("Tray/cookedLayer")->GetComponent<SpriteView>()->color.a, 1.f);
  d.TapAt("Oven/OffButton");
  EXPECT_TRUE(d.Find("Oven/OpenDoor")->activeSelf());
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 400));
  EXPECT_NEAR(d.Find("Oven")->localScale().x, 0.f, 1e-4);
  EXPECT_NEAR(d.Find("Tray/Cream")->localScale().x, 1.f, 1e-4);
  d.Press(Pos("Tray"));
  EXPECT_EQ(level->held(), nullptr);
}

TEST_F(ApplePie5Test, TheNextButtonShowsWhileThePieSlidesAndTheMarkIsTheChosenRecipePlusOne) {
  TrayIntoOven();
  d.TapAt("Oven/OnButton");
  d.StepSeconds(3.05f);
  d.TapAt("Oven/OffButton");
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 400));
  EXPECT_EQ(d.prefWrites(), (std::vector<std::pair<std::string, int>>{{"Level6", 1}}));
  // Still on the way: the pie and the fruit pot have a second to go.
  EXPECT_GT(Pos("Tray").y, -1.6f - 1e-4f);
  EXPECT_LT(Pos("Tray").y, -1.45f);
  EXPECT_LT(Pos("FruitPot").y, -1.5f);
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("Tray").y, -1.41f, 1e-4);
  EXPECT_NEAR(Pos("FruitPot").y, -0.79f, 1e-4);
  EXPECT_EQ(d.prefWrites().size(), 1u);
}

}  // namespace
}  // namespace ss
