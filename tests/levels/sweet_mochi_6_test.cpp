// Sweet mochi level 6 on its real scene: a mochi onto the slab, a leaf on it, the
// mochi with its leaf onto the serving plate; leaves that can be taken again; no leaf
// for a mochi already on its way; the recipe completion mark, the photo and the book.
#include <algorithm>

#include "recipes/sweet_mochi/SweetMochi_6.h"
#include "shell/scenes/map_scene.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class SweetMochi6Test : public LevelTest<SweetMochi_6> {
 protected:
  void SetUp() override {
    MapScene::selectedLevelNumber = 1;  // sweet mochi is recipe 1 on the map
    Open("5.SweetMochi_6");
    d.StepSeconds(1.1f);  // the curtain opens
  }

  SceneObject* Ball(size_t i) { return level->arrayOfSmallDoughBalls[i]; }
  SceneObject* Leaf(size_t i) { return level->arrayOfLeafs[i]; }
  SceneObject* OnSlab() {
    nlohmann::json p = Field("selectedDoughBall");
    return p.is_null() ? nullptr : d.Find(p.get<std::string>());
  }
  // Presses the item and moves the finger so that the item itself reaches `to`.
  void Bring(SceneObject* item, Vec3 to) {
    const Vec3 press = item->position();
    d.Press(press);
    ASSERT_EQ(level->held(), item);
    d.Move(to);
  }
  void BallToSlab(size_t i) {
    Bring(Ball(i), level->woodenSlabCollider->bounds().center);
    d.Release();
    WaitIdle();  // the ball lands, the leaves come in
  }
  void LeafOn(size_t leaf) {
    Bring(Leaf(leaf), OnSlab()->position());
    d.Release();
    d.StepSeconds(2.05f);  // the leaf settles, the ball flies to its place
  }
};

TEST_F(SweetMochi6Test, AMochiLandsInTheSlabsMiddleAndTheLeavesComeIn) {
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());
  EXPECT_NEAR(Pos("Indicator").x, -3.43f, 1e-4);
  SceneObject* ball = Ball(2);  // any ball may be chosen
  Bring(ball, level->woodenSlabCollider->bounds().center);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  d.Release();
  d.StepSeconds(1.02f);
  EXPECT_EQ(OnSlab(), ball);
  EXPECT_NEAR(ball->localPosition().x, 3.44f, 1e-4);
  EXPECT_NEAR(ball->localPosition().y, -0.05f, 1e-4);
  EXPECT_EQ(ball->GetComponent<SpriteView>()->sortingLayerName, "Default");
  auto* smoke = d.Find("Effects/SmokePoofPS");
  EXPECT_TRUE(smoke->GetComponent<ParticleEffect>()->isPlaying());
  EXPECT_NEAR((smoke->position() - ball->position()).Length(), 0.f, 1e-4);
  EXPECT_TRUE(level->isStopped());  // until the plate of leaves is in
  WaitIdle();
  EXPECT_NEAR(Pos("LeafPlate").y, -1.69f, 1e-4);
  EXPECT_NEAR(Pos("Indicator").x, 3.52f, 0.05f);
}

TEST_F(SweetMochi6Test, ALeafSettlesOnTheMochiWhileTheFingerIsDownAndTheMochiGoesToTheFirstPlace) {
  BallToSlab(0);
  SceneObject* ball = OnSlab();
  // Two leaves on one spot: the earlier in the list is taken.
  Leaf(4)->SetPosition(Leaf(1)->position());
  d.Press(Leaf(1)->position());
  EXPECT_EQ(level->held(), Leaf(1));
  d.Release();
  Bring(Leaf(1), ball->position());
  EXPECT_EQ(level->held(), nullptr);  // placed while the finger is still down
  EXPECT_EQ(Leaf(1)->parent(), ball);
  d.Release();
  d.StepSeconds(1.02f);
  EXPECT_NEAR(Leaf(1)->localPosition().Length(), 0.f, 1e-5);
  EXPECT_EQ(Leaf(1)->GetComponent<SpriteView>()->sortingLayerName, "Default");
  EXPECT_EQ(ball->parent(), d.Find("ServingPlate/Place (0)"));
  EXPECT_TRUE(d.Find("Effects/FireworkPS")->GetComponent<ParticleEffect>()->isPlaying());
  EXPECT_EQ(level->arrayOfSmallDoughBalls.size(), 5u);
  EXPECT_EQ(level->arrayOfLeafs.size(), 6u);  // leaves are never taken off the list
  d.StepSeconds(1.02f);
  EXPECT_NEAR(ball->localPosition().Length(), 0.f, 1e-5);
  EXPECT_LT(Pos("LeafPlate").y, -3.8f);
  EXPECT_EQ(OnSlab(), nullptr);
  EXPECT_EQ(level->arrayOfEndPointBalls.size(), 5u);
  EXPECT_NEAR(Pos("Indicator").x, -3.43f, 1e-4);
}

TEST_F(SweetMochi6Test, NoLeafCanBeTakenForAMochiAlreadyOnItsWay) {
  BallToSlab(0);
  SceneObject* ball = OnSlab();
  Bring(Leaf(0), ball->position());
  d.Release();
  d.StepSeconds(1.1f);  // the leaf is on: the mochi flies, and stop is clear
  EXPECT_FALSE(level->isStopped());
  ASSERT_EQ(OnSlab(), ball);
  const int clicks = d.CountSounds("effect", "click");
  for (SceneObject* target : {Leaf(3), Ball(0)}) {
    d.Press(target->position());
    EXPECT_EQ(level->held(), nullptr) << target->name;
    d.Release();
  }
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
  d.StepSeconds(1.0f);  // arrived: the next mochi can be taken
  EXPECT_EQ(OnSlab(), nullptr);
  d.Press(Ball(0)->position());
  EXPECT_EQ(level->held(), Ball(0));
}

TEST_F(SweetMochi6Test, ALeafOnAFinishedMochiCanBeTakenAgainForTheNextOne) {
  BallToSlab(0);
  SceneObject* first = OnSlab();
  LeafOn(0);
  BallToSlab(0);
  SceneObject* second = OnSlab();
  const Vec3 onFirst = Leaf(0)->position();
  d.Press(onFirst);
  ASSERT_EQ(level->held(), Leaf(0));
  d.Move(onFirst + Vec3{0, -0.8f, 0});
  d.Release();  // not on the mochi: back onto the first one
  EXPECT_NEAR((Leaf(0)->position() - onFirst).Length(), 0.f, 1e-5);
  EXPECT_EQ(Leaf(0)->parent(), first);
  LeafOn(0);
  EXPECT_EQ(Leaf(0)->parent(), second);
  EXPECT_EQ(second->parent(), d.Find("ServingPlate/Place (1)"));
}

TEST_F(SweetMochi6Test, TheLastMochiWritesTheRecipeMarkOnceAndShowsTheNextButtonQuietly) {
  for (size_t i = 0; i < 5; ++i) {
    BallToSlab(0);
    LeafOn(i);
  }
  BallToSlab(0);
  Bring(Leaf(5), OnSlab()->position());
  d.Release();
  d.StepSeconds(1.5f);
  EXPECT_TRUE(d.prefWrites().empty());
  const size_t sounds = d.sounds().size();
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 60));
  EXPECT_EQ(d.prefWrites(), (std::vector<std::pair<std::string, int>>{{"Level2", 1}}));
  EXPECT_EQ(d.sounds().size(), sounds);
  EXPECT_TRUE(d.Find("NextButton/CameraButton")->activeInHierarchy());
  for (size_t i = 0; i < 6; ++i) {
    SceneObject* place = d.Find("ServingPlate/Place (" + std::to_string(i) + ")");
    ASSERT_EQ(place->children().size(), 1u) << i;
    EXPECT_EQ(place->GetChild(0)->children().size(), 1u) << i;  // its leaf
  }
  d.StepSeconds(1);
  EXPECT_EQ(d.prefWrites().size(), 1u);
  // The camera button takes the photo and opens the recipe book over the finished plate.
  d.TapAt("NextButton/CameraButton");
  ASSERT_TRUE(d.StepUntil([&] {
    auto s = d.scenesLoaded();
    return std::find(s.begin(), s.end(), "ReceipeBook") != s.end();
  }, 120));
}

}  // namespace
}  // namespace ss
