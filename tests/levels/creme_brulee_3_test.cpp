// Creme brulee level 3 on its real scene: the spoon's tip over the custard, then the
// oven and the freezer with their four buttons (each once, each in its own step),
// when the dish can be taken, the plate, and the recipe's completion mark.
#include "recipes/creme_brulee/CremeBrulee_3.h"
#include "shell/scenes/map_scene.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class CremeBrulee3Test : public LevelTest<CremeBrulee_3> {
 protected:
  void SetUp() override {
    MapScene::selectedLevelNumber = 4;  // creme brulee is recipe 4 on the map
    Open("8.CremeBrulee_3");
  }
  void TearDown() override { MapScene::selectedLevelNumber = 0; }
  void SpoonTheSugar() {
    d.StepSeconds(1.05f);  // the sugar bowl has come up
    DragAndRelease("BrownSugarBowl/Spoon", Pos("CookingBowl"));
    WaitIdle();
    d.StepSeconds(1.05f);  // the dish has slid aside
  }
  UIButton* Button(const char* path) { return d.Find(path)->GetComponent<UIButton>(); }
  // The four buttons' enabled states: oven on, oven off, freezer on, freezer off.
  std::vector<bool> Buttons() {
    return {Button("Oven/OnButton")->interactable, Button("Oven/OffButton")->interactable,
            Button("Freezer/OnButton")->interactable, Button("Freezer/OffButton")->interactable};
  }
  // Presses the dish and reports whether it was taken; lets go again.
  bool DishTakes(const char* dish = "CookingBowl") {
    EXPECT_NE(d.Find(dish), nullptr) << dish;
    d.Press(Pos(dish));
    const bool taken = level->held() != nullptr && level->held() == d.Find(dish);
    d.Release();
    return taken;
  }
  // Taps a button and waits until its fill has run.
  void Run(const char* onButton) {
    d.TapAt(onButton);
    d.StepSeconds(3.05f);
  }
  float Alpha(const char* path) { return d.Find(path)->GetComponent<SpriteView>()->color.a; }
};

TEST_F(CremeBrulee3Test, OnlyTheSpoonsTipOverTheCustardPoursTheSugar) {
  d.StepSeconds(1.05f);
  const Vec3 spoonHome = Pos("BrownSugarBowl/Spoon");
  const BoxBounds custard = d.Find("CookingBowl")->GetComponent<BoxCollider>()->bounds();
  d.Press(spoonHome);
  ASSERT_EQ(level->held(), d.Find("BrownSugarBowl/Spoon"));
  // The spoon's middle over the custard, its tip still outside: nothing yet.
  const Vec3 middleIn{custard.min().x + 0.25f, custard.min().y + 0.15f, 0};
  d.Move(middleIn);
  ASSERT_TRUE(custard.Contains(Pos("BrownSugarBowl/Spoon")));
  ASSERT_FALSE(custard.Contains(Pos("BrownSugarBowl/Spoon/Tip")));
  EXPECT_EQ(level->held(), d.Find("BrownSugarBowl/Spoon"));
  // The tip in: the spoon pours at once.
  d.Move({0.3f, -1.4f, 0});
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_TRUE(Field("isSugerPoured").get<bool>());
  EXPECT_FLOAT_EQ(Alpha("CookingBowl/SugarLayer"), 1.f);
  EXPECT_EQ(d.CountSounds("loop", "pour_sugar"), 1);
  // It has jumped back into its bowl, which now leaves; the dish slides aside and the oven shows.
  EXPECT_NEAR((Pos("BrownSugarBowl/Spoon") - spoonHome).Length(), 0.f, 1e-4);
  EXPECT_TRUE(d.Find("Oven")->activeSelf());
  EXPECT_FALSE(d.Find("Freezer")->activeSelf());
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("CookingBowl").x, 2.94f, 1e-4);
  EXPECT_LT(Pos("BrownSugarBowl").y, -4.9f);
  EXPECT_EQ(d.Find("CookingBowl")->GetComponent<SpriteView>()->sortingLayerName, "Default");
}

TEST_F(CremeBrulee3Test, OvenThenFreezerEachButtonOnceInItsOwnStepThenThePlateAndTheMark) {
  const std::vector<bool> none{false, false, false, false};
  EXPECT_EQ(Buttons(), none);
  d.TapAt("Oven/OnButton");  // hidden and disabled: nothing
  SpoonTheSugar();
  EXPECT_EQ(Buttons(), none);
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 0);

  // Let go short of the oven, the dish goes back; over the oven it goes in.
  const Vec3 dishHome = Pos("CookingBowl");
  DragAndRelease("CookingBowl", {3.5f, 1.2f, 0});
  EXPECT_NEAR((Pos("CookingBowl") - dishHome).Length(), 0.f, 1e-5);
  DragAndRelease("CookingBowl", Pos("Oven"));
  EXPECT_TRUE(Field("isTrayPlacedToOven").get<bool>());
  EXPECT_FALSE(DishTakes());
  d.StepSeconds(1.05f);
  EXPECT_NEAR((Pos("CookingBowl") - Vec3{0.399f, -0.343f, 0}).Length(), 0.f, 1e-4);
  EXPECT_TRUE(d.Find("Oven/CloseDoor")->activeSelf());
  EXPECT_FALSE(d.Find("Oven/OpenDoor")->activeSelf());
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false, false}));
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_FALSE(DishTakes());

  // On once: the hum, the caramel comes up with the bar; then only the off button works.
  d.TapAt("Oven/OffButton");
  EXPECT_TRUE(d.Find("Oven/CloseDoor")->activeSelf());
  d.TapAt("Oven/OnButton");
  d.TapAt("Oven/OnButton");
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 1);
  EXPECT_EQ(Buttons(), none);
  d.StepSeconds(3.05f);
  EXPECT_FLOAT_EQ(Alpha("CookingBowl/cookedLayer"), 1.f);
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, false, false}));
  const int chimes = d.CountSounds("effect", "success_chime");
  d.TapAt("Oven/OffButton");
  EXPECT_EQ(Buttons(), none);
  EXPECT_TRUE(d.Find("Oven/OpenDoor")->activeSelf());
  // While the dish comes out and the oven pops away, the dish cannot be taken.
  d.StepSeconds(1.5f);
  EXPECT_TRUE(level->isStopped());
  EXPECT_FALSE(DishTakes());
  WaitIdle();
  EXPECT_EQ(d.CountSounds("effect", "success_chime"), chimes);  // it leaves without a burst
  EXPECT_NEAR(d.Find("Oven")->localScale().x, 0.f, 1e-4);
  EXPECT_NEAR((Pos("CookingBowl") - Vec3{0, -1.6f, 0}).Length(), 0.f, 1e-4);
  EXPECT_TRUE(d.Find("Freezer")->activeSelf());
  d.StepSeconds(1.05f);
  EXPECT_NEAR((Pos("Freezer") - Vec3{0.1f, -0.28f, 0}).Length(), 0.f, 1e-4);
  EXPECT_NEAR(d.Find("Freezer")->localScale().x, 1.f, 1e-4);
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_EQ(Buttons(), none);
  EXPECT_TRUE(DishTakes());  // the oven has gone: the dish is free again

  // Into the freezer: from now on the dish stays where the level puts it.
  DragAndRelease("CookingBowl", Pos("Freezer"));
  EXPECT_TRUE(Field("isTrayPlacedToFreezer").get<bool>());
  d.StepSeconds(1.05f);
  EXPECT_NEAR((Pos("CookingBowl") - Vec3{0.068f, -0.56f, 0}).Length(), 0.f, 1e-4);
  EXPECT_TRUE(d.Find("Freezer/CloseDoor")->activeSelf());
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true, false}));
  d.TapAt("Oven/OnButton");  // the oven's buttons are done with
  d.TapAt("Freezer/OffButton");
  EXPECT_EQ(d.CountSounds("loop", "oven_loop"), 1);
  Run("Freezer/OnButton");
  d.TapAt("Freezer/OnButton");
  EXPECT_EQ(d.CountSounds("loop", "freezer_loop"), 1);
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false, true}));
  d.TapAt("Freezer/OffButton");
  EXPECT_EQ(Buttons(), none);
  d.StepSeconds(2.1f);  // out, and the freezer gone
  EXPECT_FALSE(level->isStopped());
  EXPECT_NEAR(d.Find("Freezer")->localScale().x, 0.f, 1e-4);
  EXPECT_FALSE(DishTakes());

  // The plate rises under the dish, takes it and settles; then the recipe is done.
  EXPECT_TRUE(d.prefWrites().empty());
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 200));
  ASSERT_NE(d.Find("Plate/CookingBowl"), nullptr);  // the plate holds the dish now
  EXPECT_NEAR(Pos("Plate").y, -1.25f, 1e-4);
  EXPECT_NEAR((Pos("Plate/CookingBowl") - Vec3{0, -1.6f + 0.513f, 0}).Length(), 0.f, 1e-4);
  EXPECT_EQ(d.prefWrites(), (std::vector<std::pair<std::string, int>>{{"Level5", 1}}));
  EXPECT_FALSE(DishTakes("Plate/CookingBowl"));
}

}  // namespace
}  // namespace ss
