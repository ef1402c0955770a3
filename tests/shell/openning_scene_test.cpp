// The opening story on its real scene: taps in turn with the hint hand, the
// dialogue's timing and voices in the player's language, and when the story
// counts as seen.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/i18n/translator.h"
#include "shell/scenes/openning_scene.h"
#include "shell_test_util.h"

namespace ss {
namespace {

using namespace testing_shell;

class OpenningSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void Start() {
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
    SceneObject* hand = d->Find("Game/Indicator");
    ASSERT_TRUE(hand->activeSelf());
    const auto& h = OpenningScene::kHints[static_cast<size_t>(i)];
    EXPECT_NEAR(hand->position().x, h.from.x, 1e-4);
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

// In English, in a language with a voice of its own (Italian) and in one without
// (German: no foreign voice over it, and each bubble stays 1.4 times as long).
struct Spoken {
  const char* language;
  const char* voices;  // the clips' folder: "" English, "it/"; null: none plays
  float longer;
};

class OpenningSceneDialogue : public OpenningSceneTest, public ::testing::WithParamInterface<Spoken> {
 protected:
  void SetUp() override {
    i18n::Translations().Choose(GetParam().language);
    Start();
  }
  void TearDown() override { i18n::Translations().Choose("en"); }
};

TEST_P(OpenningSceneDialogue, DialogueRunsItsTimesAndMarksTheStorySeenAtTheEnd) {
  const Spoken& p = GetParam();
  auto voice = [&](int line) { return p.voices ? p.voices + std::string("story_line_") + std::to_string(line) : ""; };
  auto storySounds = [&] {
    int n = 0;
    for (auto& s : d->sounds()) n += s.clip.find("story_line_") != std::string::npos;
    return n;
  };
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
  EXPECT_EQ(storySounds(), p.voices ? 1 : 0);
  if (p.voices) {
    EXPECT_EQ(d->CountSounds("effect", voice(1)), 1);
  }
  TapArea(4);  // the dialogue takes no taps
  TapArea(0);
  EXPECT_EQ(d->CountSounds("effect", "click"), 5);
  // Bubble k is up over [from, to) seconds after the fifth tap.
  struct Step {
    float at;
    int bubble;  // -1: none
    int line;    // the voice that starts then (0: none)
  };
  const Step steps[] = {{7, 1, 2}, {12.5f, 2, 3}, {18.5f, 3, 4}, {22.5f, -1, 0}};
  for (const Step& s : steps) {
    const float at = s.at * p.longer;
    ASSERT_TRUE(d->StepUntil([&] { return d->e().clock.time - start >= at - 0.1; }, 3000));
    EXPECT_FALSE(Active("NextButton"));
    EXPECT_EQ(PrefWritesOf(*d, "isOpenningScenePlayed"), 0);
    d->StepSeconds(0.2f);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(Active("Dialog" + std::to_string(b)), b == s.bubble) << "at " << at;
    if (s.line && p.voices) {
      EXPECT_EQ(d->CountSounds("effect", voice(s.line)), 1);
    }
  }
  EXPECT_EQ(storySounds(), p.voices ? 4 : 0);
  EXPECT_EQ(AngryState("Customer1"), "CustomerCharacter_ANGRY");
  EXPECT_EQ(AngryState("Customer2"), "CustomerCharacter_ANGRY");
  EXPECT_TRUE(Active("NextButton"));
  EXPECT_EQ(d->e().prefs.GetInt("isOpenningScenePlayed"), 1);
  EXPECT_EQ(PrefWritesOf(*d, "isOpenningScenePlayed"), 1);
  EXPECT_EQ(d->errorCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Languages, OpenningSceneDialogue,
                         ::testing::Values(Spoken{"en", "", 1}, Spoken{"it", "it/", 1},
                                           Spoken{"de", nullptr, 1.4f}),
                         [](const auto& info) { return std::string(info.param.language); });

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
