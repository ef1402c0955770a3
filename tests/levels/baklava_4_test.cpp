// Baklava level 4 on its real scene: the oven buttons only in turn, the tray no
// longer touchable once in, and the recipe completion mark.
#include <gtest/gtest.h>

#include "recipes/baklava/Baklava_4.h"
#include "tests/levels/level_test.h"
#include "shell/scenes/map_scene.h"

namespace ss {
namespace {

class Baklava4Test : public LevelTest<Baklava_4> {
 protected:
  void SetUp() override {
    MapScene::selectedLevelNumber = 3;  // baklava is recipe 3 on the map
    Open("7.Baklava_4");
  }
  UIButton* Button(const char* path) { return d.Find(path)->GetComponent<UIButton>(); }
  void TrayIntoOven() {
    d.StepSeconds(1);
    d.Press(Pos("Tray"));
    d.Move(Pos("Oven/CloseDoor"));
    d.Release();
    d.StepSeconds(1.05f);
  }
};

TEST_F(Baklava4Test, OvenButtonsWorkOnlyInTurnAndTheTrayIsNotTouchableOnceIn) {
  EXPECT_FALSE(Button("Oven/OnButton")->interactable);
  EXPECT_FALSE(Button("Oven/OffButton")->interactable);
  d.TapAt("Oven/OnButton");  // the tray is still coming in
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 0);
  // A tray let go outside the oven goes back.
  d.StepSeconds(1);
  Vec3 tray = Pos("Tray");
  d.Press(tray);
  ASSERT_EQ(level->held(), d.Find("Tray"));
  d.Move(tray + Vec3{2.5f, 0, 0});
  d.Release();
  EXPECT_NEAR((Pos("Tray") - tray).Length(), 0.f, 1e-5);

  TrayIntoOven();
  EXPECT_TRUE(d.Find("Oven/CloseDoor")->activeSelf());
  EXPECT_FALSE(d.Find("Oven/OpenDoor")->activeSelf());
  EXPECT_TRUE(Button("Oven/OnButton")->interactable);
  EXPECT_FALSE(Button("Oven/OffButton")->interactable);
  d.Press(Pos("Tray"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  // One press bakes once; a second press does nothing.
  d.TapAt("Oven/OnButton");
  EXPECT_FALSE(Button("Oven/OnButton")->interactable);
  d.TapAt("Oven/OnButton");
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 1);
  d.StepSeconds(2.5f);
  EXPECT_FALSE(Button("Oven/OffButton")->interactable);  // not baked yet
  d.TapAt("Oven/OffButton");
  EXPECT_TRUE(d.Find("Oven/CloseDoor")->activeSelf());
  d.StepSeconds(0.6f);
  ASSERT_TRUE(Button("Oven/OffButton")->interactable);
  EXPECT_FLOAT_EQ(d.Find("Tray/cookedLayer")->GetComponent<SpriteView>()->color.a, 1.f);
  d.TapAt("Oven/OffButton");
  EXPECT_FALSE(Button("Oven/OffButton")->interactable);
  EXPECT_TRUE(d.Find("Oven/OpenDoor")->activeSelf());
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 400));
  EXPECT_NEAR(Pos("Tray").y, -0.97f, 1e-4);
  EXPECT_NEAR(d.Find("Oven")->localScale().x, 0.f, 1e-4);
  // Still not touchable after the level has finished.
  EXPECT_FALSE(level->isStopped());
  d.Press(Pos("Tray"));
  EXPECT_EQ(level->held(), nullptr);
}

TEST_F(Baklava4Test, FinishingWritesTheMarkOfTheNextRecipe) {
  TrayIntoOven();
  d.TapAt("Oven/OnButton");
  d.StepSeconds(3.05f);
  d.TapAt("Oven/OffButton");
  d.StepSeconds(2.9f);
  EXPECT_TRUE(d.prefWrites().empty());  // not before the tray has settled
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 120));
  EXPECT_EQ(d.prefWrites(), (std::vector<std::pair<std::string, int>>{{"Level4", 1}}));
}

}  // namespace
}  // namespace ss
