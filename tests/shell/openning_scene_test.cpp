// The opening story on its real scene: taps in turn with the hint hand, the
// dialogue's timing, and when the story counts as seen.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "shell/scenes/openning_scene.h"
#include "shell_test_util.h"

namespace ss {
namespace {

using namespace testing_shell;

// Drives the story scene through a game driver, tapping its areas and reading back what is active,
// which sounds were played and what was saved. Each test begins with the scene loaded and its
// "Game" object active, so a test can tap at once. The first test checks the order of taps, the
// other two go through all five taps and then follow the game clock through the dialogue. Times
// there count from the fifth tap, so that tap has to come before any timing.
class OpenningSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d = StartGame();
    ASSERT_TRUE(d->LoadScene("2.OpenningScene"));
    ASSERT_TRUE(d->StepUntil([&] { return d->Find("Game")->activeSelf(); }, 200));
    d->Step();
    story = d->Script<OpenningScene>();
    ASSERT_NE(story, nullptr);
  }
  bool Active(const std::string& path) { return d->Find("Game/" + path)->activeInHierarchy(); }
  void TapArea(int i) { d->TapAt("Game/TapArea" + std::to_string(i)); }
  // The hand is shown and slides on the column of tap area i's hint.
  void ExpectHandAt(int i) {
    // Index 4 is also asked for, after the fourth tap, so kHints needs an entry for each of the
    // five areas.
    SceneObject* hand = d->Find("Game/Indicator");
    ASSERT_TRUE(hand->activeSelf());
    const auto& h = OpenningScene::kHints[static_cast<size_t>(i)];
    EXPECT_NEAR(hand->position().x, h.from.x, 1e-4);
    // A hint may run up or down, so its ends are put in order before the range check.
    const float lo = std::min(h.from.y, h.to.y), hi = std::max(h.from.y, h.to.y);
    EXPECT_GE(hand->position().y, lo - 1e-4);
    EXPECT_LE(hand->position().y, hi + 1e-4);
    EXPECT_NEAR(hand->eulerAngles().z, 130, 1e-3);
  }
  std::string AngryState(const char* customer) {
    return d->Find(std::string("Game/Reveal4/") + customer)->GetComponent<Animator>()->currentState();
  }
  std::unique_ptr<GameDriver> d;
  OpenningScene* story = nullptr;
};

TEST_F(OpenningSceneTest, TapsCountOnlyInTurnWithTheHandShowingTheNextArea) {
  EXPECT_EQ(CountAdCalls("HideBanner"), 1);
  ExpectHandAt(0);
  TapArea(1);  // out of turn
  EXPECT_EQ(story->taps(), 0);
  EXPECT_FALSE(Active("Reveal1"));
  TapArea(0);
  EXPECT_TRUE(Active("Reveal0"));
  ExpectHandAt(1);
  TapArea(2);  // area 2 before area 1
  d->Step(5);
  EXPECT_EQ(story->taps(), 1);
  EXPECT_FALSE(Active("Reveal2"));
  ExpectHandAt(1);
  d->Tap({0, 2.5f, 0});  // on nothing
  // Only the tap on area 0 has clicked so far; the two out of turn and the one on nothing made no
  // sound.
  EXPECT_EQ(d->CountSounds("effect", "click"), 1);
  for (int i = 1; i < 4; ++i) {
    TapArea(i);
    EXPECT_TRUE(Active("Reveal" + std::to_string(i)));
    ExpectHandAt(i + 1);
  }
  EXPECT_EQ(d->CountSounds("effect", "click"), 4);
}

TEST_F(OpenningSceneTest, DialogueRunsItsTimesAndMarksTheStorySeenAtTheEnd) {
  for (int i = 0; i < 4; ++i) TapArea(i);
  TapArea(4);
  const double start = d->e().clock.time;
  EXPECT_FALSE(d->Find("Game/Indicator")->activeSelf());
  EXPECT_TRUE(Active("Reveal0"));
  EXPECT_TRUE(Active("Reveal1"));
  EXPECT_FALSE(Active("Reveal2"));
  EXPECT_FALSE(Active("Reveal3"));
  EXPECT_TRUE(Active("Reveal4"));
  EXPECT_TRUE(Active("Dialog0"));
  EXPECT_EQ(d->CountSounds("effect", "story_line_1"), 1);
  TapArea(4);  // the dialogue takes no taps
  TapArea(0);
  EXPECT_EQ(d->CountSounds("effect", "click"), 5);
  // Bubble k is up over [from, to) seconds after the fifth tap.
  struct Step {
    float at;
    // With -1 no b from 0 to 3 matches, so the check below demands that all four bubbles are
    // hidden.
    int bubble;  // -1: none
    const char* voice;
  };
  const Step steps[] = {{7, 1, "story_line_2"}, {12.5f, 2, "story_line_3"}, {18.5f, 3, "story_line_4"}, {22.5f, -1, nullptr}};
  for (const Step& s : steps) {
    // Stops just short of the change, then steps across it: for 7 the checks fall at about 6.9 and
    // 7.1. On the last row this shows the button and the saved mark still absent at about 22.4.
    ASSERT_TRUE(d->StepUntil([&] { return d->e().clock.time - start >= s.at - 0.1; }, 2000));
    EXPECT_FALSE(Active("NextButton"));
    EXPECT_EQ(PrefWritesOf(*d, "isOpenningScenePlayed"), 0);
    d->StepSeconds(0.2f);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(Active("Dialog" + std::to_string(b)), b == s.bubble) << "at " << s.at;
    if (s.voice) {
      EXPECT_EQ(d->CountSounds("effect", s.voice), 1);
    }
  }
  EXPECT_EQ(AngryState("Customer1"), "CustomerCharacter_ANGRY");
  EXPECT_EQ(AngryState("Customer2"), "CustomerCharacter_ANGRY");
  EXPECT_TRUE(Active("NextButton"));
  EXPECT_EQ(d->e().prefs.GetInt("isOpenningScenePlayed"), 1);
  EXPECT_EQ(PrefWritesOf(*d, "isOpenningScenePlayed"), 1);
}

TEST_F(OpenningSceneTest, CustomersGetAngryOneAfterTheOther) {
  for (int i = 0; i < 5; ++i) TapArea(i);
  // The steps add up to 6.9, 7.1 and 12.6 seconds, either side of the second bubble's start at 7
  // and just past the third's at 12.5.
  d->StepSeconds(6.9f);
  EXPECT_NE(AngryState("Customer1"), "CustomerCharacter_ANGRY");
  d->StepSeconds(0.2f);
  EXPECT_EQ(AngryState("Customer1"), "CustomerCharacter_ANGRY");
  EXPECT_NE(AngryState("Customer2"), "CustomerCharacter_ANGRY");
  d->StepSeconds(5.5f);
  EXPECT_EQ(AngryState("Customer2"), "CustomerCharacter_ANGRY");
}

}  // namespace
}  // namespace ss
