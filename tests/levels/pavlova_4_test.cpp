// Pavlova level 4 on its real scene: the oven and its buttons used only in turn,
// the cream counted in frames up to the bar's exact 1 with the cone still held,
// the painted mask, the fruit and the recipe completion mark.
#include <gtest/gtest.h>

#include "recipes/pavlova/PavlovaCakeMaking_4.h"
#include "shell/scenes/map_scene.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class Pavlova4Test : public LevelTest<PavlovaCakeMaking_4> {
 protected:
  void SetUp() override {
    MapScene::selectedLevelNumber = 0;  // Pavlova is recipe 0
    Open("4.PavlovaCakeMaking_4");
  }
  UIButton* Button(const char* path) { return d.Find(path)->GetComponent<UIButton>(); }
  float Fill() { return d.Find("LoadingBar/Fill")->GetComponent<FillImage>()->fillAmount(); }
  MaskPainting* Cream() { return d.Find("Tray/Cream")->GetComponent<MaskPainting>(); }
  int Cheers() {
    int n = 0;
    for (auto& s : d.sounds()) n += s.clip.rfind("cheer_", 0) == 0;
    return n;
  }
  void TrayIntoOven() {
    d.StepSeconds(1);
    d.Press(Pos("Tray"));
    d.Move(Pos("Oven/CloseDoor"));
    d.Release();
    d.StepSeconds(1.05f);
  }
  // Through the oven until the cone has jumped in and can be taken.
  void Bake() {
    TrayIntoOven();
    d.TapAt("Oven/OnButton");
    d.StepSeconds(3.05f);
    d.TapAt("Oven/OffButton");
    ASSERT_TRUE(d.StepUntil([&] { return !level->isStopped(); }, 300));
    d.StepSeconds(1.05f);
  }
  // Holds the cone by its nozzle and brings the nozzle over the middle of the cake.
  void HoldConeOverCake() {
    Vec3 nozzle = Pos("CreamCone/Nozzle");
    d.Press(nozzle);
    ASSERT_EQ(level->held(), d.Find("CreamCone"));
    d.Move(Pos("Tray/Pavlova layer"));
  }
};

TEST_F(Pavlova4Test, OvenButtonsWorkOnlyInTheirTurn) {
  EXPECT_FALSE(Button("Oven/OnButton")->interactable);
  EXPECT_FALSE(Button("Oven/OffButton")->interactable);
  // The tray can be taken while it comes in; released, its entry restarts.
  d.StepSeconds(0.4f);
  Vec3 coming = Pos("Tray");
  ASSERT_GT(coming.x, 2.95f);
  d.Press(coming);
  d.Move(coming + Vec3{0, 1, 0});
  d.Release();
  EXPECT_GT(Pos("Tray").x, 6.f);  // back at the start of its entry
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("Tray").x, 2.92f, 1e-4);
  d.TapAt("Oven/OnButton");
  d.TapAt("Oven/OffButton");
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 0);
  // Into the oven while the finger is still down.
  d.Press(Pos("Tray"));
  d.Move(Pos("Oven/CloseDoor"));
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(Field("isTrayPlacedToOven").get<bool>());
  EXPECT_EQ(d.Find("Tray")->GetComponent<SpriteView>()->sortingLayerName, "Default");
  d.Release();
  d.StepSeconds(0.5f);
  d.TapAt("Oven/OnButton");  // the tray is still sliding in
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 0);
  d.StepSeconds(0.55f);
  EXPECT_TRUE(d.Find("Oven/CloseDoor")->activeSelf());
  EXPECT_FALSE(d.Find("Oven/OpenDoor")->activeSelf());
  EXPECT_TRUE(Button("Oven/OnButton")->interactable);
  EXPECT_FALSE(Button("Oven/OffButton")->interactable);
  d.TapAt("Oven/OffButton");
  EXPECT_FALSE(d.Find("Oven/OpenDoor")->activeSelf());
  d.TapAt("Oven/OnButton");
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 1);
  EXPECT_FALSE(Button("Oven/OnButton")->interactable);
  d.TapAt("Oven/OnButton");
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 1);
  d.StepSeconds(2.9f);
  d.TapAt("Oven/OffButton");  // not yet baked
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
  d.StepSeconds(0.15f);
  EXPECT_EQ(d.Find("Oven/BakingBar/Fill")->GetComponent<FillImage>()->fillAmount(), 1.f);
  EXPECT_EQ(d.Find("Tray/Pavlova layer")->GetComponent<SpriteView>()->color, (Color{1, 1, 1, 1}));
  ASSERT_TRUE(Button("Oven/OffButton")->interactable);
  // Nothing can be taken through the whole oven phase.
  d.Tap(Pos("CreamCone"));
  d.Tap(Pos("Tray"));
  EXPECT_EQ(d.CountSounds("effect", "click"), 2);  // the two tray pick-ups
  d.TapAt("Oven/OffButton");
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  EXPECT_FALSE(Button("Oven/OffButton")->interactable);
  EXPECT_TRUE(d.Find("Oven/OpenDoor")->activeSelf());
  EXPECT_TRUE(level->isStopped());
  ASSERT_TRUE(d.StepUntil([&] { return !level->isStopped(); }, 300));
  EXPECT_NEAR(d.Find("Oven")->localScale().x, 0, 1e-5);
  EXPECT_FALSE(Cream()->stopTouch);
  EXPECT_TRUE(d.Find("LoadingBar")->activeSelf());
}

TEST_F(Pavlova4Test, CreamCompletesOnTheBarsExactOneWithTheConeStillHeld) {
  Bake();
  int cheers = Cheers();
  HoldConeOverCake();
  // The finger paints the cream under it.
  EXPECT_GT(Cream()->Coverage(), 0.f);
  int frames = 1;
  while (frames < 200) {
    d.Step();
    ++frames;
  }
  EXPECT_LT(Fill(), 1.f);
  EXPECT_TRUE(d.Find("LoadingBar")->activeSelf());
  d.Step();  // the 201st frame lands on 1 through the bar's limit
  EXPECT_EQ(Fill(), 1.f);
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  EXPECT_TRUE(d.Find("CreamDoneButton")->activeSelf());
  EXPECT_FALSE(level->isStopped());
  EXPECT_EQ(level->held(), d.Find("CreamCone"));
  EXPECT_EQ(Cheers(), cheers + 1);
  d.Step(20);  // more frames over the cake change nothing
  EXPECT_EQ(Cheers(), cheers + 1);
  d.Release();
  EXPECT_NEAR(Pos("CreamCone").x, -2.78f, 1e-4);
  EXPECT_NEAR(Pos("CreamCone").y, -1.32f, 1e-4);
  d.TapAt("CreamDoneButton");
  EXPECT_FALSE(d.Find("CreamDoneButton")->activeSelf());
  // The canvas goes back to its clearing image: the whole cream, smoothed out.
  EXPECT_EQ(Cream()->Coverage(), 1.f);
  ASSERT_TRUE(d.StepUntil([&] { return Field("isCreamPasted").get<bool>(); }, 120));
  EXPECT_LT(Pos("CreamCone").x, -5.f);
}

TEST_F(Pavlova4Test, AfterTheFruitNothingCanBeTakenAndTheRecipeIsMarkedDone) {
  Bake();
  HoldConeOverCake();
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("CreamDoneButton")->activeSelf(); }, 300));
  d.Release();
  d.TapAt("CreamDoneButton");
  ASSERT_TRUE(d.StepUntil([&] { return Field("isCreamPasted").get<bool>(); }, 120));
  d.StepSeconds(1.05f);
  d.Press(Pos("FruitPlate"));
  d.Move(Pos("Tray/Pavlova layer"));
  ASSERT_EQ(level->held(), nullptr);
  double dropped = d.e().clock.time;
  d.Release();
  int clicks = d.CountSounds("effect", "click");
  d.StepSeconds(2);
  d.Tap(Pos("FruitPlate"));
  d.Tap(Pos("CreamCone"));
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
  EXPECT_TRUE(d.prefWrites().empty());
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 600));
  EXPECT_NEAR(d.e().clock.time - dropped, 7, 0.1);
  EXPECT_EQ(d.prefWrites(), (std::vector<std::pair<std::string, int>>{{"Level1", 1}}));
  EXPECT_NEAR(d.Find("Tray/FruitTopping")->localScale().x, 0.8f, 1e-5);
  EXPECT_NEAR(d.Find("Tray")->localScale().x, 1.2f, 1e-5);
  EXPECT_EQ(d.CountSounds("loop", "pour_fruit"), 1);
}

}  // namespace
}  // namespace ss
