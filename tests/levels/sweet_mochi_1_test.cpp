// Sweet mochi level 1 on its real scene: the bowls coming in, which bowl a press
// takes, the pours, the hand's arrival and the mixing to the next button.
#include <algorithm>

#include "recipes/sweet_mochi/SweetMochi_1.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class SweetMochi1Test : public LevelTest<SweetMochi_1> {
 protected:
  void SetUp() override { Open("5.SweetMochi_1"); }

  const Vec3 kPlate{0, -0.9f, 0};  // the middle of the plate's collider

  // Drags the bowl onto the plate and keeps the finger down.
  void DragOntoPlate(const std::string& bowl) { d.Drag(Pos(bowl), kPlate, 12); }
  void PourAll() {
    WaitIdle();
    for (const char* bowl : {"WaterBowl", "BlackSeedsBowl", "SugarBowl"}) {
      DragOntoPlate(bowl);
      d.Release();
      WaitIdle();
    }
  }
  SpriteView* Sprite(const std::string& path) { return d.Find(path)->GetComponent<SpriteView>(); }
  Animator* HandAnimator() { return d.Find("Hand")->GetComponent<Animator>(); }
  float Progress() { return Field("currentFillAmountValue").get<float>(); }
  // Takes the hand once it is in and puts its palm on the plate: one frame of contact.
  void TakeHandOntoPlate() {
    d.Press(Pos("Hand"));
    ASSERT_EQ(level->held(), d.Find("Hand"));
    d.Move(Pos("Hand") + Vec3{0.3f, -0.1f, 0});
  }
};

TEST_F(SweetMochi1Test, AsksForAnInterstitialAndIgnoresPressesWhileTheBowlsComeIn) {
  EXPECT_EQ(std::count(AdService::calls().begin(), AdService::calls().end(), "ShowInterstitial"), 1);
  // The sugar has arrived at 2.25 s, but the water is still coming in.
  d.StepSeconds(2.3f);
  const Vec3 sugar = Pos("SugarBowl");
  d.Press(sugar);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  EXPECT_NEAR(Field("location")[0].get<float>(), sugar.x, 1e-4);  // the press point is still taken
  EXPECT_NEAR(Field("location")[1].get<float>(), sugar.y, 1e-4);
  d.Release();
  WaitIdle();
  EXPECT_NEAR(d.e().clock.time, 2.5, 0.05);
  EXPECT_NEAR(Pos("BlackSeedsBowl").y, 0.29f, 1e-4);
  EXPECT_NEAR(Pos("SugarBowl").y, -1.4f, 1e-4);
  EXPECT_NEAR(Pos("WaterBowl").y, -0.41f, 1e-4);
}

TEST_F(SweetMochi1Test, OverlappingBowlsGoSugarThenSeedsThenWaterAndSnapBack) {
  WaitIdle();
  d.Press({0, 2.5f, 0});  // the wall: nothing, not even a click
  EXPECT_FALSE(level->isStopped());
  EXPECT_EQ(d.CountSounds("effect"), 0);
  d.Release();
  const Vec3 spot{-1.5f, 1.5f, 0};
  for (const char* bowl : {"SugarBowl", "BlackSeedsBowl", "WaterBowl"}) d.Find(bowl)->SetPosition(spot);
  for (const char* bowl : {"SugarBowl", "BlackSeedsBowl", "WaterBowl"}) {
    d.Press(spot);
    ASSERT_EQ(level->held(), d.Find(bowl)) << bowl;
    EXPECT_TRUE(d.Find("Indicator")->activeSelf());
    EXPECT_EQ(Sprite(std::string(bowl) + "/itemLayer")->sortingLayerName, "Drag_Layer");
    d.Move(spot + Vec3{0.7f, 0.4f, 0});
    d.Release();  // not on the plate: straight back
    EXPECT_NEAR(Pos(bowl).x, spot.x, 1e-5);
    EXPECT_NEAR(Pos(bowl).y, spot.y, 1e-5);
    EXPECT_EQ(Sprite(bowl)->sortingLayerName, "Default");
    EXPECT_FALSE(d.Find("Indicator")->activeSelf());
    EXPECT_FALSE(level->isStopped());
    d.Find(bowl)->SetPosition({-4, -2.5f, 0});  // out of the way: the next one is on top
  }
}

TEST_F(SweetMochi1Test, APourStartsWhileTheFingerIsDownAndIgnoresPressesUntilItEnds) {
  WaitIdle();
  DragOntoPlate("SugarBowl");
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  const Vec3 before = level->sugerBowl->position();
  d.Release();  // does nothing now: the bowl does not go back, it hops on over the plate
  EXPECT_LT(level->sugerBowl->position().x, before.x);
  d.StepSeconds(1.0f);
  EXPECT_NEAR(Pos("SugarBowl").x, 0.59f, 1e-4);
  EXPECT_NEAR(Pos("SugarBowl").y, -0.11f, 1e-4);
  d.StepSeconds(0.6f);  // the tilt
  EXPECT_EQ(d.CountSounds("loop", "pour_sugar"), 1);
  d.Press(Pos("WaterBowl"));
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_EQ(level->sugerBowl, nullptr);
  EXPECT_FALSE(Field("isAllItemPoured").get<bool>());
  // Then the others in any order: water before the seeds.
  d.Press(Pos("WaterBowl"));
  EXPECT_EQ(level->held(), d.Find("WaterBowl"));
}

// Each bowl pours its own way: its loop, its layer on the plate, its burst.
TEST_F(SweetMochi1Test, EachBowlPoursItsOwnWay) {
  struct Row {
    const char* bowl;
    const char* loop;
    const char* burst;
    Vec3 contents;  // where the bowl's own heap ends up as it empties
  };
  WaitIdle();
  for (const Row& r : {Row{"WaterBowl", "pour_liquid", "Effects/FireworkPS", {0.575f, -0.185f, 0}},
                       Row{"SugarBowl", "pour_sugar", "Effects/SmokePoofPS", {-0.612f, -0.056f, 0}},
                       Row{"BlackSeedsBowl", "pour_seeds", "Effects/MagicPoofPS", {-0.612f, -0.056f, 0}}}) {
    const int chimes = d.CountSounds("effect", "success_chime");
    DragOntoPlate(r.bowl);
    d.Release();
    WaitIdle();
    EXPECT_EQ(d.CountSounds("loop", r.loop), 1) << r.bowl;
    EXPECT_EQ(d.CountSounds("effect", "success_chime"), chimes + 1) << r.bowl;
    EXPECT_TRUE(d.Find(r.burst)->GetComponent<ParticleEffect>()->isPlaying()) << r.bowl;
    EXPECT_NEAR(Pos(r.burst).x, 0, 1e-5);
    SceneObject* contents = d.Find(std::string(r.bowl) + "/itemLayer");
    EXPECT_NEAR(contents->localPosition().x, r.contents.x, 1e-5) << r.bowl;
    EXPECT_NEAR(contents->localPosition().y, r.contents.y, 1e-5) << r.bowl;
    EXPECT_NEAR(contents->localScale().x, 0, 1e-5) << r.bowl;
    d.StepSeconds(1);
    EXPECT_NEAR(Pos(r.bowl).y, -4.96f, 1e-4) << r.bowl;  // gone off the screen
  }
  EXPECT_NEAR(d.Find("MixingPlate/SugarLayer")->localScale().x, 0.55f, 1e-5);
  EXPECT_NEAR(d.Find("MixingPlate/BlackSeedLayer")->localScale().x, 1, 1e-5);
  EXPECT_NEAR(Sprite("MixingPlate/WaterLayer")->color.a, 0.6f, 1e-5);
  EXPECT_NEAR(d.Find("WaterBowl/PS")->localPosition().y, -0.185f, 1e-5);  // the water's stream ran down
  EXPECT_TRUE(Field("isAllItemPoured").get<bool>());
}

TEST_F(SweetMochi1Test, TheHandCanBeTakenOnItsWayInButTheBarWaitsForItsArrival) {
  PourAll();
  d.StepSeconds(0.4f);
  ASSERT_LT(Pos("Hand").y, -1.6f);
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  d.Press(Pos("WaterBowl"));  // the bowls are done with: only the hand can be taken
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  d.Press(Pos("Hand"));
  EXPECT_EQ(level->held(), d.Find("Hand"));
  d.Release();
  EXPECT_FALSE(d.Find("LoadingBar")->activeSelf());
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("LoadingBar")->activeSelf(); }, 200));
  EXPECT_NEAR(Pos("Hand").y, -1.58f, 1e-4);
}

// The mixing, to the next button: a hundred frames of contact, in two holds with
// frames off the plate between them, the filling turning about as it goes.
TEST_F(SweetMochi1Test, AHundredFramesOfContactFinishTheMixingAndShowTheNextButton) {
  PourAll();
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("LoadingBar")->activeSelf(); }, 200));
  TakeHandOntoPlate();
  EXPECT_TRUE(HandAnimator()->enabled());
  EXPECT_EQ(d.CountSounds("loop", "knead_loop"), 1);
  int contact = 1;
  while (contact < 40) {
    d.Step();
    ++contact;
  }
  EXPECT_NEAR(Progress(), 0.4f, 1e-4);
  // The hand stays in its box: above the plate it stops at y -1.65.
  d.Move({0.3f, 1.0f, 0});
  ++contact;
  EXPECT_NEAR(Pos("Hand").y, -1.65f, 1e-5);
  // Off the plate (below it, then far to the left): no progress, animator and loop off.
  for (Vec3 off : {Vec3{0.3f, -2.8f, 0}, Vec3{-4.5f, -1.7f, 0}}) {
    d.Move(off);
    EXPECT_NEAR(Progress(), 0.41f, 1e-4);
    EXPECT_FALSE(HandAnimator()->enabled());
    EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  }
  EXPECT_NEAR(Pos("Hand").x, -3.01f, 1e-5);
  // Let go and take it again: the progress stays.
  d.Release();
  EXPECT_NEAR(Progress(), 0.41f, 1e-4);
  TakeHandOntoPlate();
  ++contact;
  struct Flip {
    int frame;
    bool x, y;
  };
  const Flip flips[] = {{45, false, false}, {55, true, false}, {65, true, true},
                        {75, false, true},  {85, true, false}, {95, false, false}};
  SpriteView* mixture = Sprite("MixingPlate/MixtureLayer");
  while (d.Find("LoadingBar")->activeSelf() && contact < 150) {
    for (const Flip& f : flips) {
      if (f.frame != contact) continue;
      EXPECT_EQ(mixture->flipX, f.x) << contact;
      EXPECT_EQ(mixture->flipY, f.y) << contact;
    }
    if (contact == 60) {  // past half-way the alphas go on beyond 0 and 1
      EXPECT_LT(Sprite("MixingPlate/SugarLayer")->color.a, 0);
      EXPECT_GT(mixture->color.a, 1);
    }
    d.Step();
    ++contact;
  }
  EXPECT_EQ(contact, 100);  // the frame that finished it was the hundredth
  EXPECT_GT(Progress(), 0.99f);
  EXPECT_LT(Progress(), 1.f);
  EXPECT_EQ(mixture->sprite.image, "sweet_mochi/sesame_paste.svg");
  EXPECT_LE(d.Find("LoadingBar/Fill")->GetComponent<FillImage>()->fillAmount(), 1.f);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  d.Release();  // nothing is held: the animator stays as it was
  EXPECT_TRUE(HandAnimator()->enabled());
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("NextButton")->activeSelf(); }, 120));
  EXPECT_NEAR(Pos("Hand").y, -5.12f, 1e-4);
  EXPECT_TRUE(d.Find("Effects/FireworkPS")->GetComponent<ParticleEffect>()->isPlaying());
  const int clicks = d.CountSounds("effect", "click");
  d.Press(Pos("Hand"));
  d.Release();
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
  EXPECT_EQ(level->held(), nullptr);
  d.TapAt("NextButton");
  ASSERT_TRUE(d.StepUntil([&] {
    auto s = d.scenesLoaded();
    return std::find(s.begin(), s.end(), "5.SweetMochi_2") != s.end();
  }, 300));
}

}  // namespace
}  // namespace ss
