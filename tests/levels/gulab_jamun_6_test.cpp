// Gulab jamun level 6 on its real scene: nothing before the stove is on, the spoon
// only once every ball is in the oil, one fried ball at a time in the spoon, the
// spoon kept in the hand between balls, and the recipe's completion mark.
#include "recipes/gulab_jamun/GulabJamun_6.h"

#include "shell/scenes/map_scene.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class GulabJamun6Test : public LevelTest<GulabJamun_6> {
 protected:
  void SetUp() override {
    MapScene::selectedLevelNumber = 2;  // gulab jamun is recipe 2 on the map
    Open("6.GulabJamun_6");
    for (int i = 1; i <= 4; ++i) balls.push_back(d.Find("Tray/Ball" + std::to_string(i)));
  }
  void TearDown() override { MapScene::selectedLevelNumber = 0; }
  Vec3 Pan() { return d.Find("Kadai")->GetComponent<BoxCollider>()->bounds().center; }
  SceneObject* Spoon() { return d.Find("Spoon"); }
  SceneObject* Bowl() { return d.Find("Spoon/Bowl"); }
  // Where the spoon's pivot goes so that its head lies on the point.
  Vec3 SpoonTo(Vec3 head) { return head - Bowl()->localPosition(); }
  bool Fried(SceneObject* ball) { return ball->tag == "Finish"; }
  bool Picked() { return Field("isDoughBallPicked").get<bool>(); }
  void StoveOn() {
    d.TapAt("Stove/OnSwitch");
    d.StepSeconds(1.05f);
  }
  void AllIntoTheOil() {
    for (SceneObject* ball : balls) {
      d.Drag(ball->position(), Pan(), 12);
      d.Release();
    }
    ASSERT_TRUE(d.StepUntil([&] { return Fried(balls.back()) && d.e().tweens.TweensOf(Spoon()).empty(); }, 300));
  }
  // Takes the spoon and moves its head onto the point (the finger stays down).
  void SpoonHeadTo(Vec3 head) {
    d.Press(Spoon()->position());
    ASSERT_EQ(level->held(), Spoon());
    d.Move(SpoonTo(head));
  }
  void ServeAll() {
    for (SceneObject* ball : balls) {
      SpoonHeadTo(ball->position());
      ASSERT_TRUE(Picked());
      d.Move(SpoonTo(d.Find("Plate")->GetComponent<BoxCollider>()->bounds().center));
      d.Release();
    }
  }
  std::vector<SceneObject*> balls;
};

TEST_F(GulabJamun6Test, NothingBeforeTheStoveAndTheSwitchWorksOnce) {
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  d.Press(balls[0]->position());
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "");

  d.TapAt("Stove/OnSwitch");
  EXPECT_TRUE(Field("isStoveOn").get<bool>());
  EXPECT_EQ(d.Find("Stove/Display")->GetComponent<UIText>()->text, "27C");
  EXPECT_TRUE(d.Find("Kadai/Frying")->activeSelf());
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  d.TapAt("Stove/OnSwitch");
  EXPECT_EQ(d.CountSounds("effect", "click"), 1);
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("Plate").y, 0.44f, 1e-4);

  // A raw ball let go short of the pan goes back to the tray.
  Vec3 home = balls[0]->position();
  d.Drag(home, {0, 1.5f, 0}, 8);
  d.Release();
  EXPECT_NEAR((balls[0]->position() - home).Length(), 0.f, 1e-5);
  EXPECT_EQ(balls[0]->parent(), d.Find("Tray"));
}

TEST_F(GulabJamun6Test, TheSpoonComesLastCarriesOneFriedBallAndStaysInTheHand) {
  StoveOn();
  for (size_t i = 0; i + 1 < balls.size(); ++i) {
    d.Drag(balls[i]->position(), Pan(), 12);
    d.Release();
  }
  d.StepSeconds(1.1f);
  EXPECT_LT(Pos("Spoon").y, -4);  // one raw ball is left: no spoon yet
  d.Drag(balls[3]->position(), Pan(), 12);
  d.Release();
  d.StepSeconds(1.05f);  // it lands; the spoon rises
  ASSERT_TRUE(d.StepUntil([&] { return d.e().tweens.TweensOf(Spoon()).empty(); }, 90));
  EXPECT_NEAR(Pos("Spoon").y, -1.72f, 1e-4);

  // The last ball still fries: it does not go into the spoon; the spoon goes back.
  ASSERT_FALSE(Fried(balls[3]));
  Vec3 rest = Pos("Spoon");
  SpoonHeadTo(balls[3]->position());
  EXPECT_FALSE(level->isStopped());  // the spoon is held without blocking
  EXPECT_FALSE(Picked());
  d.Release();
  EXPECT_NEAR((Pos("Spoon") - rest).Length(), 0.f, 1e-5);
  EXPECT_EQ(Bowl()->childCount(), 0);

  ASSERT_TRUE(d.StepUntil([&] { return Fried(balls[3]); }, 200));
  // One ball rides in the spoon: moving over a second fried ball takes nothing more.
  SpoonHeadTo(balls[0]->position());
  ASSERT_TRUE(Picked());
  EXPECT_EQ(balls[0]->parent(), Bowl());
  d.Move(SpoonTo(balls[1]->position()));
  EXPECT_EQ(Bowl()->childCount(), 1);
  EXPECT_EQ(balls[1]->parent(), d.Find("Kadai/Spot2"));
  // Let go, the spoon goes back with its ball.
  d.Release();
  EXPECT_NEAR((Pos("Spoon") - rest).Length(), 0.f, 1e-5);
  EXPECT_EQ(balls[0]->parent(), Bowl());

  // Onto the dish: the ball takes its own place at once, the spoon stays in the hand.
  d.Press(rest);
  d.Move(SpoonTo(d.Find("Plate")->GetComponent<BoxCollider>()->bounds().center));
  EXPECT_FALSE(Picked());
  EXPECT_EQ(balls[0]->parent(), d.Find("Plate"));
  EXPECT_NEAR((balls[0]->localPosition() - Vec3{-0.78f, 0.12f, 0}).Length(), 0.f, 1e-5);
  EXPECT_EQ(balls[0]->GetComponent<SpriteView>()->sortingLayerName, "Default");
  EXPECT_EQ(level->held(), Spoon());
  EXPECT_EQ(Field("arrayOfBallsTemp").size(), 3u);
  d.Release();
  EXPECT_TRUE(d.prefWrites().empty());
}

TEST_F(GulabJamun6Test, AfterTheLastBallTheMarkOfTheMapsSelectionPlusOne) {
  struct Case {
    int selected;
    const char* key;
  };
  for (const Case& c : {Case{2, "Level3"}, Case{4, "Level5"}}) {
    SCOPED_TRACE(c.key);
    MapScene::selectedLevelNumber = c.selected;
    Open("6.GulabJamun_6");
    balls.clear();
    for (int i = 1; i <= 4; ++i) balls.push_back(d.Find("Tray/Ball" + std::to_string(i)));
    const size_t writes = d.prefWrites().size();
    StoveOn();
    AllIntoTheOil();
    ServeAll();
    EXPECT_EQ(level->held(), nullptr);  // the last ball lets go of the spoon
    EXPECT_FALSE(d.Find("NextButton")->activeSelf());
    EXPECT_EQ(d.prefWrites().size(), writes);  // not before the spoon has gone
    ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 70));
    EXPECT_NEAR(Pos("Spoon").y, -4.89f, 1e-4);
    EXPECT_NEAR(Pos("Plate").y, -0.5f, 1e-4);
    for (SceneObject* ball : balls) EXPECT_EQ(ball->parent(), d.Find("Plate"));
    ASSERT_EQ(d.prefWrites().size(), writes + 1);
    EXPECT_EQ(d.prefWrites().back(), (std::pair<std::string, int>{c.key, 1}));
  }
}

}  // namespace
}  // namespace ss
