// Two details of the shell: the exit question opens while the back key is
// held, not only in the frame it goes down; the opening story hides the banner
// the moment its scene starts, while its loading overlay still shows.
#include <gtest/gtest.h>

#include "shell_test_util.h"

namespace ss {
namespace {

using namespace testing_shell;

bool Active(GameDriver& d, const char* path) { return d.Find(path)->activeInHierarchy(); }

TEST(ExitQuestion, OpensWhileTheBackKeyIsHeldOnceNothingIsInTheWay) {
  auto d = StartGame();
  d->e().prefs.SetInt("FirstTimeGamePlay", 1);
  ASSERT_TRUE(d->LoadScene("1.MainMenu"));
  d->Step();
  d->TapAt("PrivacyButton");
  ASSERT_TRUE(Active(*d, "PrivacyPopup"));
  d->BackDown();  // pressed on the privacy page: nothing yet
  d->Step(5);
  EXPECT_FALSE(Active(*d, "ExitPopBg"));
  d->TapAt("PrivacyPopup/CloseButton");  // still held as the page closes
  d->Step();
  EXPECT_TRUE(Active(*d, "ExitPopBg"));
  EXPECT_FALSE(Active(*d, "PlayButton"));
  d->BackUp();
  d->Step();
  d->TapAt("ExitPopBg/NoButton");
  d->Step(5);
  EXPECT_FALSE(Active(*d, "ExitPopBg")) << "once let go, the key asks no more";
  int asked = 0;
  for (auto& l : Logs().lines()) asked += l.text == "Exit Button Pressed";
  EXPECT_EQ(asked, 1);
}

int ExitQuestionsAsked() {
  int asked = 0;
  for (auto& l : Logs().lines()) asked += l.text == "Exit Button Pressed";
  return asked;
}

// One press of the back key on the map is one step back, to the menu, however long
// it is held there (the map goes as the key goes down, the menu's question opens
// while a key is held): the question waits for a press that begins in the menu.
class OnePressOneStep : public ::testing::TestWithParam<int> {};

TEST_P(OnePressOneStep, FromTheMapToTheMenuWithoutTheExitQuestion) {
  const int heldFrames = GetParam();
  auto d = StartGame();
  d->e().prefs.SetInt("FirstTimeGamePlay", 1);
  ASSERT_TRUE(d->LoadScene("3.MapScene"));
  d->StepSeconds(1);
  if (heldFrames == 0) {
    d->Back();  // down and up within one frame
  } else {
    d->BackDown();
    d->Step(heldFrames);
    d->BackUp();
    d->Step();
  }
  d->Step(5);
  ASSERT_TRUE(d->e().IsLoaded("1.MainMenu"));
  EXPECT_FALSE(Active(*d, "ExitPopBg"));
  EXPECT_TRUE(Active(*d, "PlayButton"));
  EXPECT_EQ(ExitQuestionsAsked(), 0);
  d->Back();  // a press of its own in the menu
  EXPECT_TRUE(Active(*d, "ExitPopBg"));
  EXPECT_EQ(ExitQuestionsAsked(), 1);
}

// Let go in the frame it went down, about 120 ms, two seconds.
INSTANTIATE_TEST_SUITE_P(HeldFrames, OnePressOneStep, ::testing::Values(0, 1, 7, 120));

TEST(OpeningStory, HidesTheBannerAsItsSceneStartsAndTapsWaitForTheShop) {
  auto d = StartGame();
  ASSERT_TRUE(d->LoadScene("2.OpenningScene"));
  d->Step();
  EXPECT_EQ(CountAdCalls("HideBanner"), 1);
  ASSERT_FALSE(d->Find("Game")->activeSelf());  // the loading overlay is still up
  d->TapAt("Game/TapArea0");
  d->Step(2);
  EXPECT_FALSE(d->Find("Game/Reveal0")->activeSelf()) << "a tap on the loading screen reveals nothing";
  ASSERT_TRUE(d->StepUntil([&] { return d->Find("Game")->activeSelf(); }, 200));
  d->Step();
  d->TapAt("Game/TapArea0");
  EXPECT_TRUE(d->Find("Game/Reveal0")->activeSelf());
  EXPECT_EQ(CountAdCalls("HideBanner"), 1);
}

}  // namespace
}  // namespace ss
