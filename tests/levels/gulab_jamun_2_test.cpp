// Gulab jamun level 2 on its real scene: two rounds of three pours, where each
// ingredient's stream goes, the switches' order and stirring the syrup.
#include <gtest/gtest.h>

#include <algorithm>

#include "recipes/gulab_jamun/GulabJamun_2.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

// Drives the second level through pointer actions and frame steps on d, and reads the level's
// progress flags with Field. PourFirstRound has to run before PourSecondRound, because the second
// round's items come in only once the first is complete. The ASSERT at the end of each helper
// leaves only that helper; the calling test runs on after a failure.
class GulabJamun2Test : public LevelTest<GulabJamun_2> {
 protected:
  void SetUp() override { Open("6.GulabJamun_2"); }

  // The centre of the collider's bounds, so an item dragged here ends well inside the plate rather
  // than on its edge.
  Vec3 PlatePoint() { return level->plateCollider->bounds().center; }
  SpriteView* View(const char* path) { return d.Find(path)->GetComponent<SpriteView>(); }
  const std::string& Display() { return d.Find("Stove/Display")->GetComponent<UIText>()->text; }

  // Waits for the pour to finish before returning, since the level ignores presses while one is
  // running and the next item would not be picked up.
  void Pour(const char* item) {
    DragAndRelease(item, PlatePoint());
    WaitIdle();
  }
  void PourFirstRound() {
    // Time for the first three items to reach their places; their positions are read only after
    // the slides.
    d.StepSeconds(2.6f);
    for (const char* item : {"SugarBowl", "Lemon", "WaterJug"}) Pour(item);
    ASSERT_TRUE(Field("isFirstSectionComplete").get<bool>());
  }
  void PourSecondRound() {
    d.StepSeconds(1.05f);  // the second round has come in
    for (const char* item : {"CardamomBowl", "SaffronBowl", "MilkBottle"}) Pour(item);
    ASSERT_TRUE(Field("isSecondSectionComplete").get<bool>());
  }
};

TEST_F(GulabJamun2Test, TheSecondRoundWaitsForTheFirstAndComesInWhenItIsDone) {
  d.StepSeconds(2.6f);
  EXPECT_NEAR(Pos("Lemon").y, 0.7659941f, 1e-4);
  EXPECT_NEAR(Pos("SugarBowl").y, -0.92f, 1e-4);
  EXPECT_NEAR(Pos("WaterJug").y, 0.03f, 1e-4);
  // A second-round bowl brought into view cannot be taken yet, nor poured.
  SceneObject* cardamom = d.Find("CardamomBowl");
  Vec3 away = cardamom->position();
  // Placed within reach, so that the failed tap shows the round's order at work and not a bowl
  // that was out of view.
  cardamom->SetPosition({0, 1.8f, 0});
  d.Tap(Pos("CardamomBowl"));
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "click"), 0);
  cardamom->SetPosition(away);

  // Two of the three pours, in another order than the helper uses: the flag must stay false until
  // the lemon, whichever item comes last.
  for (const char* item : {"WaterJug", "SugarBowl"}) Pour(item);
  EXPECT_FALSE(Field("isFirstSectionComplete").get<bool>());
  EXPECT_NEAR(Pos("SaffronBowl").y, 4.6f, 1e-4);  // still away
  Pour("Lemon");
  ASSERT_TRUE(Field("isFirstSectionComplete").get<bool>());
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("SaffronBowl").y, 0.64f, 1e-4);
  EXPECT_NEAR(Pos("CardamomBowl").y, -1.2f, 1e-4);
  EXPECT_NEAR(Pos("MilkBottle").y, 0.31f, 1e-4);
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  PourSecondRound();
  EXPECT_TRUE(d.Find("Indicator")->activeSelf());  // at the on switch
  EXPECT_NEAR(Pos("Indicator").x, 0.87f, 1e-4);
}

TEST_F(GulabJamun2Test, SugarAndLemonStreamsStayWhileTheOthersFollowTheirContents) {
  struct Stream {
    const char* item;
    Vec3 contentsTo;
    // True when the PS child must end at the same local position as itemLayer; false when it must
    // keep its starting position.
    bool follows;
  };
  const Stream streams[] = {
      {"SugarBowl", {-0.612f, -0.056f, 0}, false}, {"Lemon", {-0.612f, -0.056f, 0}, false},
      {"WaterJug", {0.575f, -0.185f, 0}, true},    {"CardamomBowl", {-0.612f, -0.056f, 0}, true},
      {"SaffronBowl", {-0.6f, -0.409f, 0}, true},  {"MilkBottle", {0.575f, -0.185f, 0}, true},
  };
  // Recorded before any pour, as the starting positions cannot be read back once a stream has
  // moved.
  std::vector<Vec3> streamStart;
  for (const Stream& s : streams) streamStart.push_back(d.Find(std::string(s.item) + "/PS")->localPosition());
  PourFirstRound();
  PourSecondRound();
  for (size_t i = 0; i < std::size(streams); ++i) {
    const Stream& s = streams[i];
    Vec3 contents = d.Find(std::string(s.item) + "/itemLayer")->localPosition();
    Vec3 stream = d.Find(std::string(s.item) + "/PS")->localPosition();
    EXPECT_NEAR(contents.x, s.contentsTo.x, 1e-4) << s.item;
    EXPECT_NEAR(contents.y, s.contentsTo.y, 1e-4) << s.item;
    EXPECT_NEAR(d.Find(std::string(s.item) + "/itemLayer")->localScale().x, 0.f, 1e-5) << s.item;
    // For WaterJug this is (0.575, -0.185), where its contents end; for SugarBowl it is the
    // position recorded at the start.
    Vec3 want = s.follows ? s.contentsTo : streamStart[i];
    EXPECT_NEAR(stream.x, want.x, 1e-4) << s.item;
    EXPECT_NEAR(stream.y, want.y, 1e-4) << s.item;
  }
  EXPECT_EQ(d.CountSounds("loop", "pour_seeds"), 2);  // cardamom and saffron
  // Water and milk appear by fading in, so alpha is checked; the other four layers grow, so their
  // scale is.
  EXPECT_NEAR(View("Plate/WaterLayer")->color.a, 1.f, 1e-5);
  EXPECT_NEAR(View("Plate/MilkLayer")->color.a, 1.f, 1e-5);
  for (const char* layer : {"Plate/SugarLayer", "Plate/LemonLayer", "Plate/CardamomLayer", "Plate/SaffronLayer"})
    EXPECT_NEAR(d.Find(layer)->localScale().x, 1.f, 1e-5) << layer;
}

TEST_F(GulabJamun2Test, PressesDuringAPourAreIgnoredAndTheReleaseDoesNothing) {
  d.StepSeconds(2.6f);
  Vec3 home = Pos("SugarBowl");
  d.Press(home);
  d.Move(PlatePoint());
  // The move alone starts the pour and empties the hold, which leaves the release below with
  // nothing to snap back.
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  EXPECT_LT(Pos("SugarBowl").x, home.x - 1.0f);  // not snapped back: on its hop to the plate
  d.StepSeconds(1.0f);
  // Counted after the sugar bowl's own press, so only clicks from the two taps below could change
  // it.
  int clicks = d.CountSounds("effect", "click");
  d.Tap(Pos("Lemon"));
  d.Tap(Pos("WaterJug"));
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks);
  WaitIdle();
  EXPECT_EQ(level->sugerBowl, nullptr);
}

TEST_F(GulabJamun2Test, TheSwitchesWorkInTurnAndOnlyOnce) {
  PourFirstRound();
  d.Tap(Pos("Stove/OnSwitch"));  // not before all six pours
  EXPECT_FALSE(Field("isStoveOn").get<bool>());
  PourSecondRound();
  // Baseline for the whole switch sequence: the early off tap adds nothing, the on tap adds one,
  // and both taps after the hand arrives add nothing, giving clicks + 1.
  const int clicks = d.CountSounds("effect", "click");
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_FALSE(Field("isStoveOff").get<bool>());
  d.Tap(Pos("Stove/OnSwitch"));
  EXPECT_TRUE(Field("isStoveOn").get<bool>());
  EXPECT_EQ(Display(), "27C");
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("Hand").y, -1.7f, 1e-4);
  d.Tap(Pos("Stove/OnSwitch"));
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_EQ(d.CountSounds("effect", "click"), clicks + 1);
  EXPECT_FALSE(Field("isStoveOff").get<bool>());
}

TEST_F(GulabJamun2Test, StirringKeepsGoingWhileHeldStillAndChangesTheSyrupOnTheWay) {
  PourFirstRound();
  PourSecondRound();
  d.Tap(Pos("Stove/OnSwitch"));
  d.StepSeconds(1.05f);
  Vec3 grip = Pos("Hand");
  d.Press(grip);
  ASSERT_EQ(level->held(), d.Find("Hand"));
  EXPECT_NEAR(Pos("Indicator").y, -0.11f, 0.3f);  // the hand's own hint, at the plate
  // A held hand moves by the same offset as the pointer. Adding the vector from spoon tip to plate
  // centre therefore brings the tip, not the grip, onto the plate.
  Vec3 over = grip + (PlatePoint() - Pos("Hand/SpoonTip"));
  d.Move(over);
  EXPECT_FLOAT_EQ(View("Plate/MixtureLayer")->color.a, 1.f);  // opaque from the first step
  EXPECT_EQ(d.CountSounds("loop", "stir_loop"), 1);
  // The move above was the first step, so 44 more make 45, and at 0.01 a step the value is 0.45.
  // The layers' alpha is then 1 - 2 * 0.45 = 0.1.
  d.Step(44);  // held still: one step a frame
  EXPECT_NEAR(Field("currentFillAmountValue").get<float>(), 0.45f, 1e-4);
  EXPECT_EQ(View("Plate/MixtureLayer")->sprite, level->mixureChangeImage);
  for (const char* layer : {"Plate/SugarLayer", "Plate/MilkLayer", "Plate/SaffronLayer"})
    EXPECT_NEAR(View(layer)->color.a, 1 - 2 * 0.45f, 1e-4) << layer;
  // Off the plate: the sound stops and the progress stays.
  d.Move(over + Vec3{2.5f, 2.5f, 0});
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  EXPECT_NEAR(Field("currentFillAmountValue").get<float>(), 0.45f, 1e-4);
  d.Move(over);
  // 45 steps so far plus the move back onto the plate; the move off it added none.
  int frames = 46;
  // The limit of 150 ends the loop if the bar never hides. Normally 54 more steps take the count
  // from 46 to 100.
  while (d.Find("LoadingBar")->activeSelf() && frames < 150) {
    d.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(View("Plate/MixtureLayer")->sprite, level->finalMixtureImage);
  EXPECT_LE(d.Find("LoadingBar/Fill")->GetComponent<FillImage>()->fillAmount(), 1.f);
  d.Release();
  // The hand must have left before the off switch is tried, as the switches do nothing while it is
  // there.
  WaitIdle();
  EXPECT_EQ(level->handObject, nullptr);
  EXPECT_NEAR(Pos("Indicator").x, -0.88f, 1e-4);  // at the off switch
  d.Tap(Pos("Stove/OffSwitch"));
  EXPECT_EQ(Display(), "0C");
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  d.Step();
  d.Tap(Pos("NextButton"));
  d.StepSeconds(3);
  auto loaded = d.scenesLoaded();
  // Looks for the scene anywhere in the list, so other loads before or after it do not matter.
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), "6.GulabJamun_3"), loaded.end());
}

}  // namespace
}  // namespace ss
