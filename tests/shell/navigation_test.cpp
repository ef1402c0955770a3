// Scene changes on the real shell scenes: the buttons that leave behind the
// curtain or the fade, the back key, the loading scene and the in-scene overlay.
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/animator.h"
#include "platform/particles/particle_effect.h"
#include "shell/navigation/loading_scene.h"
#include "shell/navigation/screen_fader.h"
#include "shell/navigation/splash_controller.h"
#include "shell_test_util.h"

namespace ss {
namespace {

using namespace testing_shell;

void WaitForStory(GameDriver& d) {
  ASSERT_TRUE(d.StepUntil([&] { return d.Find("Game")->activeSelf(); }, 200));
  d.Step();
}

struct LeaveRow {
  const char* name;
  const char* scene;
  std::function<void(GameDriver&)> prepare;  // from the scene's start to its button showing
  const char* button;
  const char* next;
  int clicks;  // the map's OK has no click of its own
};

class LeavesBehindTheCurtain : public ::testing::TestWithParam<LeaveRow> {};

// A particle button, the menu's play button and the map's OK: the curtain starts
// closing at the click, the next scene comes 1 s of real time later, once.
TEST_P(LeavesBehindTheCurtain, OneSecondAfterTheFirstClick) {
  const LeaveRow& row = GetParam();
  auto d = StartGame();
  ASSERT_TRUE(d->LoadScene(row.scene));
  d->Step();
  row.prepare(*d);
  const int clicksBefore = d->CountSounds("effect", "click");
  d->TapAt(row.button);
  const double clickedAt = d->e().clock.realTime;
  SplashController* curtain = SplashController::instance;
  ASSERT_NE(curtain, nullptr);
  EXPECT_EQ(curtain->object()->GetComponent<Animator>()->currentState(), "SplashClose");
  d->Step(5);
  d->TapAt(row.button);
  ASSERT_TRUE(StepUntilLoaded(*d, row.next, 120));
  EXPECT_NEAR(LoadedAt(*d, row.next) - clickedAt, 1.0, 2.5 * GameDriver::kStep);
  d->Step(60);
  EXPECT_EQ(CountLoads(*d, row.next), 1);
  EXPECT_EQ(d->CountSounds("effect", "click") - clicksBefore, row.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, LeavesBehindTheCurtain,
    ::testing::Values(
        LeaveRow{"StoryNextButton", "2.OpenningScene",
                 [](GameDriver& d) {
                   WaitForStory(d);
                   d.Find("Game/NextButton")->SetActive(true);
                   d.Step();
                 },
                 "Game/NextButton", "3.MapScene", 1},
        LeaveRow{"MenuPlay", "1.MainMenu",
                 [](GameDriver& d) {
                   // A later run: no popup, the story already seen.
                   d.e().prefs.SetInt("FirstTimeGamePlay", 1);
                   d.e().prefs.SetInt("isOpenningScenePlayed", 1);
                   ASSERT_TRUE(d.LoadScene("1.MainMenu"));
                   d.StepSeconds(1);
                 },
                 "PlayButton", "3.MapScene", 1},
        LeaveRow{"MapOk", "3.MapScene",
                 [](GameDriver& d) {
                   d.e().prefs.SetInt("Level3", 1);
                   ASSERT_TRUE(d.LoadScene("3.MapScene"));
                   d.StepSeconds(1.2f);
                   d.TapAt("Recipe3");
                   ASSERT_TRUE(d.StepUntil([&] { return d.Find("Scroll/OkButton")->activeInHierarchy(); }, 300));
                 },
                 "Scroll/OkButton", "7.Baklava_1", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoryNextButton, PlaysItsBurst) {
  auto d = StartGame();
  ASSERT_TRUE(d->LoadScene("2.OpenningScene"));
  WaitForStory(*d);
  d->Find("Game/NextButton")->SetActive(true);
  d->Step();
  auto* burst = d->Find("Game/NextButton/Burst")->GetComponent<ParticleEffect>();
  EXPECT_FALSE(burst->isPlaying());
  d->TapAt("Game/NextButton");
  d->Step();
  EXPECT_TRUE(burst->isPlaying());
}

// The map's home button fades out and loads the menu 0.8 s after the click, with
// the screen covered; the menu then fades in from covered.
TEST(DirectButton, LoadsWhenTheScreenIsCovered) {
  auto d = StartGame();
  ASSERT_TRUE(d->LoadScene("3.MapScene"));
  d->StepSeconds(1.2f);
  ASSERT_FLOAT_EQ(ScreenFader::instance->alpha(), 0.f);
  d->TapAt("HomeButton");
  const double clickedAt = d->e().clock.realTime;
  d->Step(3);
  d->TapAt("HomeButton");
  float lastAlpha = -1;
  ASSERT_TRUE(d->StepUntil([&] {
    if (d->e().IsLoaded("1.MainMenu")) return true;
    lastAlpha = ScreenFader::instance->alpha();
    return false;
  }, 120));
  EXPECT_NEAR(LoadedAt(*d, "1.MainMenu") - clickedAt, 0.8, 2.5 * GameDriver::kStep);
  EXPECT_FLOAT_EQ(lastAlpha, 1.f);
  const float menuStart = ScreenFader::instance->alpha();
  EXPECT_GT(menuStart, 0.9f);
  d->Step();
  EXPECT_LT(ScreenFader::instance->alpha(), menuStart);
  d->Step(60);
  EXPECT_EQ(CountLoads(*d, "1.MainMenu"), 1);
  EXPECT_EQ(d->CountSounds("effect", "click"), 1);
}

// The fader moves on every GUI pass: a frame with input events fades further.
TEST(ScreenFaderTest, AdvancesOnEveryGuiPass) {
  auto d = StartGame();
  ASSERT_TRUE(d->LoadScene("LoadingScene"));
  d->Step();
  const float plain = 1 - ScreenFader::instance->alpha();
  EXPECT_NEAR(plain, 2 * 0.8f / 60, 1e-5);  // layout and repaint
  const float before = ScreenFader::instance->alpha();
  d->Tap({0, 3, 0});  // two pointer events: two more passes
  EXPECT_NEAR(before - ScreenFader::instance->alpha(), 4 * 0.8f / 60, 1e-5);
  // The overlay covers the whole screen, in front of the rest of the GUI.
  ASSERT_FALSE(d->e().gui.commands.empty());
  const auto& cmd = d->e().gui.commands.back();
  EXPECT_EQ(cmd.rect.width, 1440);
  EXPECT_EQ(cmd.rect.height, 960);
  EXPECT_EQ(cmd.depth, -1000);
  EXPECT_NEAR(cmd.color.a, before - 2 * 0.8f / 60, 1e-5);  // drawn on the repaint pass
}

// The back key leaves at once, in the frame it goes down, even mid-flight.
TEST(BackKey, LoadsAtOnceMidAnimation) {
  auto d = StartGame();
  ASSERT_TRUE(d->LoadScene("3.MapScene"));
  d->StepSeconds(1.2f);
  d->TapAt("Recipe0");
  d->Step(3);
  ASSERT_FALSE(d->Find("AeroPlane")->GetComponent<Animator>()->isFinished());
  const int effects = d->CountSounds("effect");
  d->Back();
  EXPECT_TRUE(d->e().IsLoaded("1.MainMenu"));
  EXPECT_FALSE(d->e().IsLoaded("3.MapScene"));
  EXPECT_EQ(d->CountSounds("effect"), effects);  // no click
}

struct LoadingRow {
  int sceneNumber;
  const char* next;  // none: nothing is loaded
  bool interstitialLine;
};

class LoadingSceneTest : public ::testing::TestWithParam<LoadingRow> {
 protected:
  void TearDown() override { LoadingScene::SceneNumber = 0; }
};

TEST_P(LoadingSceneTest, FillsFromZeroToHundredThenRequestsOnce) {
  const LoadingRow& row = GetParam();
  auto d = StartGame();
  LoadingScene::LoadScene(row.sceneNumber);
  d->Step();
  ASSERT_TRUE(d->e().IsLoaded("LoadingScene"));
  auto* bar = d->Find("Bar/Fill")->GetComponent<FillImage>();
  auto* text = d->Find("Percent")->GetComponent<UIText>();
  const std::string requested = ".....................Loading The Desired Scene.....................";
  std::vector<int> shown;
  long long fullFrame = -1, requestFrame = -1;
  for (int i = 0; i < 150 && d->e().IsLoaded("LoadingScene"); ++i) {
    shown.push_back(std::stoi(text->text.substr(std::string("Loading: ").size())));
    EXPECT_EQ(text->text, "Loading: " + std::to_string(shown.back()) + "%");
    if (fullFrame < 0 && bar->fillAmount() >= 1) fullFrame = d->e().clock.frameCount;
    if (requestFrame < 0 && d->Logged(requested)) requestFrame = d->e().clock.frameCount;
    d->Step();
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_LE(shown.front(), 1);
  EXPECT_EQ(shown.back(), 100);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]);
  EXPECT_NEAR(fullFrame / 60.0, 1 / 0.6, 0.05);
  EXPECT_EQ(requestFrame, fullFrame + 1);
  d->Step(60);
  int requests = 0, interstitials = 0;
  for (auto& l : Logs().lines()) {
    requests += l.text == requested;
    interstitials += l.text.find("interstitial") != std::string::npos;
  }
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(interstitials, row.interstitialLine ? 1 : 0);
  if (row.next) {
    EXPECT_EQ(CountLoads(*d, row.next), 1);
  } else {
    EXPECT_TRUE(d->e().IsLoaded("LoadingScene"));
    EXPECT_EQ(d->scenesLoaded().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Shell, LoadingSceneTest,
                         ::testing::Values(LoadingRow{0, "1.MainMenu", false}, LoadingRow{2, "3.MapScene", true},
                                           LoadingRow{13, nullptr, false}),
                         [](const auto& info) { return "Entry" + std::to_string(info.param.sceneNumber); });

// The story's overlay (fillingLimit 1) hides the shop for about 1 / 0.6 s.
TEST(LoadingOverlay, GoesAfterAboutOnePointSixSevenSeconds) {
  auto d = StartGame();
  ASSERT_TRUE(d->LoadScene("2.OpenningScene"));
  d->Step();
  EXPECT_TRUE(d->Find("LoadingOverlay")->activeSelf());
  EXPECT_FALSE(d->Find("Game")->activeSelf());
  ASSERT_TRUE(d->StepUntil([&] { return d->Find("Game")->activeSelf(); }, 200));
  EXPECT_NEAR(d->e().clock.time, 1 / 0.6, 0.05);
  EXPECT_FALSE(d->Find("LoadingOverlay")->activeSelf());
}

}  // namespace
}  // namespace ss
