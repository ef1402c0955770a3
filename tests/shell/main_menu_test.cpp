// The main menu across runs of the game sharing one data folder: the first-run
// popup and the ads, play to the story or the map, the music, the exit question.
#include <gtest/gtest.h>

#include "shell/scenes/main_scene.h"
#include "shell_test_util.h"

namespace ss {
namespace {

using namespace testing_shell;

bool Active(GameDriver& d, const char* path) { return d.Find(path)->activeInHierarchy(); }

TEST(MainMenu, FirstRunShowsThePopupAndLaterRunsStartTheAdsAtOnce) {
  DataFolder data;
  {
    auto d = StartGame(data.path);
    ASSERT_TRUE(d->LoadScene("1.MainMenu"));
    d->StepSeconds(3);
    EXPECT_TRUE(d->Logged("1st Time Play"));
    EXPECT_TRUE(Active(*d, "PrivacyPopup"));
    EXPECT_EQ(CountAdCalls("InitializeAds"), 0) << "no ads before the popup is closed";
    // Presses on the play button behind the popup are taken by its backdrop.
    d->TapAt("PlayButton");
    d->StepSeconds(1.5f);
    EXPECT_TRUE(d->e().IsLoaded("1.MainMenu"));
    d->TapAt("PrivacyPopup/CloseButton");
    EXPECT_FALSE(Active(*d, "PrivacyPopup"));
    EXPECT_EQ(d->e().prefs.GetInt("FirstTimeGamePlay"), 1);
    EXPECT_FALSE(d->e().prefs.HasKey("ConsentSet")) << "closing the privacy popup is no consent";
    EXPECT_EQ(CountAdCalls("InitializeAds"), 1);
    // Opened again from the menu, the popup hides the buttons and leaves the preferences alone.
    const size_t writes = d->prefWrites().size();
    d->TapAt("PrivacyButton");
    EXPECT_TRUE(Active(*d, "PrivacyPopup"));
    EXPECT_FALSE(Active(*d, "PlayButton"));
    EXPECT_FALSE(Active(*d, "PrivacyButton"));
    d->TapAt("PrivacyPopup/CloseButton");
    EXPECT_TRUE(Active(*d, "PlayButton"));
    EXPECT_TRUE(Active(*d, "PrivacyButton"));
    EXPECT_EQ(d->prefWrites().size(), writes);
    EXPECT_EQ(CountAdCalls("InitializeAds"), 1);
    d->e().prefs.SetInt("ConsentSet", 0);  // declined later, say on the consent panel
  }
  {
    auto d = StartGame(data.path);
    ASSERT_TRUE(d->LoadScene("1.MainMenu"));
    d->StepSeconds(1);  // the ads count as started once the SDK has answered
    EXPECT_TRUE(d->Logged("2nd Time Play"));
    EXPECT_FALSE(d->Logged("1st Time Play"));
    EXPECT_FALSE(Active(*d, "PrivacyPopup"));
    EXPECT_EQ(CountAdCalls("InitializeAds"), 1);
    EXPECT_EQ(d->e().prefs.GetInt("ConsentSet", -1), 0) << "the menu never records consent over a decline";
    // Back in the menu within the same run: the ads are already going.
    ASSERT_TRUE(d->LoadScene("3.MapScene"));
    d->Step();
    ASSERT_TRUE(d->LoadScene("1.MainMenu"));
    d->Step();
    EXPECT_EQ(CountAdCalls("InitializeAds"), 1);
    EXPECT_EQ(d->e().prefs.GetInt("ConsentSet"), 0);
  }
}

// The menu starts the ads and never answers the consent question itself: what the
// player chose (or did not) is kept, and without a 1 every request asks for
// non-personalised ads ("npa" = "1"), on the first run (the popup closed) and later.
struct MenuConsentCase {
  const char* name;
  std::optional<int> stored;  // "ConsentSet" before the run; none = never asked
  bool firstRun;
};

class MenuConsent : public ::testing::TestWithParam<MenuConsentCase> {};

TEST_P(MenuConsent, IsNeverRecordedAndOnlyAOneGivesPersonalisedRequests) {
  const MenuConsentCase& c = GetParam();
  auto d = StartGame();
  if (c.stored) d->e().prefs.SetInt("ConsentSet", *c.stored);
  if (!c.firstRun) d->e().prefs.SetInt("FirstTimeGamePlay", 1);
  const int setUp = PrefWritesOf(*d, "ConsentSet");
  ASSERT_TRUE(d->LoadScene("1.MainMenu"));
  d->Step();
  if (c.firstRun) d->TapAt("PrivacyPopup/CloseButton");
  ASSERT_TRUE(d->StepUntil([&] { return AdService::initialized(); }, 120));
  d->StepSeconds(1);
  EXPECT_EQ(PrefWritesOf(*d, "ConsentSet"), setUp);
  EXPECT_EQ(d->e().prefs.HasKey("ConsentSet"), c.stored.has_value());
  EXPECT_EQ(d->e().prefs.GetInt("ConsentSet", -1), c.stored.value_or(-1));
  int loads = 0;
  for (auto& r : d->trace()) {
    if (r["event"] != "ad" || r.value("call", "") != "load") continue;
    ++loads;
    if (c.stored == 1)
      EXPECT_FALSE(r["extras"].contains("npa")) << r;
    else
      EXPECT_EQ(r["extras"]["npa"], "1") << r;
  }
  EXPECT_EQ(loads, 3) << "the interstitial, the banner and the rewarded ad";
}

INSTANTIATE_TEST_SUITE_P(Stored, MenuConsent,
                         ::testing::Values(MenuConsentCase{"FirstRunNeverAsked", std::nullopt, true},
                                           MenuConsentCase{"LaterRunNeverAsked", std::nullopt, false},
                                           MenuConsentCase{"LaterRunDeclined", 0, false},
                                           MenuConsentCase{"FirstRunDeclined", 0, true},
                                           MenuConsentCase{"LaterRunAccepted", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Play leads to the story until it has run to its end once; leaving it early
// keeps it unseen. Afterwards play leads to the map.
TEST(MainMenu, PlayGoesToTheStoryUntilItHasBeenSeen) {
  auto d = StartGame();
  d->e().prefs.SetInt("FirstTimeGamePlay", 1);
  auto play = [&] {
    ASSERT_TRUE(d->LoadScene("1.MainMenu"));
    d->StepSeconds(1);
    d->TapAt("PlayButton");
  };
  play();
  ASSERT_TRUE(StepUntilLoaded(*d, "2.OpenningScene", 120));
  d->StepSeconds(2);
  d->Back();  // left early
  EXPECT_TRUE(d->e().IsLoaded("1.MainMenu"));
  EXPECT_EQ(PrefWritesOf(*d, "isOpenningScenePlayed"), 0);
  d->StepSeconds(1);
  d->TapAt("PlayButton");
  ASSERT_TRUE(StepUntilLoaded(*d, "2.OpenningScene", 120));
  // This time to the end of the dialogue.
  ASSERT_TRUE(d->StepUntil([&] { return d->Find("Game")->activeSelf(); }, 200));
  d->Step();
  for (int i = 0; i < 5; ++i) {
    d->TapAt("Game/TapArea" + std::to_string(i));
    d->Step(10);
  }
  ASSERT_TRUE(d->StepUntil([&] { return Active(*d, "Game/NextButton"); }, 60 * 25));
  EXPECT_EQ(d->e().prefs.GetInt("isOpenningScenePlayed"), 1);
  play();
  ASSERT_TRUE(StepUntilLoaded(*d, "3.MapScene", 120));
}

// The music player lives on through the other scenes; back in the menu there is
// exactly one again, the menu's new one.
TEST(MainMenu, ReturningLeavesExactlyOneMusicPlayer) {
  auto d = StartGame();
  d->e().prefs.SetInt("FirstTimeGamePlay", 1);
  ASSERT_TRUE(d->LoadScene("1.MainMenu"));
  d->Step();
  ASSERT_EQ(MusicPlayers(*d).size(), 1u);
  AudioSource* first = MusicPlayers(*d)[0];
  EXPECT_TRUE(first->isPlaying());
  d->StepSeconds(1);
  d->TapAt("PlayButton");
  ASSERT_TRUE(StepUntilLoaded(*d, "2.OpenningScene", 120));
  d->Step();
  ASSERT_EQ(MusicPlayers(*d).size(), 1u);
  EXPECT_EQ(MusicPlayers(*d)[0], first);
  EXPECT_TRUE(first->isPlaying());
  d->Back();
  d->Step();
  auto players = MusicPlayers(*d);
  ASSERT_EQ(players.size(), 1u);
  EXPECT_NE(players[0], first);
  EXPECT_TRUE(players[0]->isPlaying());
  EXPECT_EQ(MainScene::bgMusicInstance.get(), players[0]->object());
}

TEST(MainMenu, BackKeyAsksOnceAndNoRestoresTheButtons) {
  auto d = StartGame();
  d->e().prefs.SetInt("FirstTimeGamePlay", 1);
  ASSERT_TRUE(d->LoadScene("1.MainMenu"));
  d->Step();
  EXPECT_FALSE(Active(*d, "ExitPopBg"));
  for (int i = 0; i < 5; ++i) d->Back();  // held for a while
  int asked = 0;
  for (auto& l : Logs().lines()) asked += l.text == "Exit Button Pressed";
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Active(*d, "ExitPopBg"));
  EXPECT_TRUE(Active(*d, "ExitBackdrop"));
  EXPECT_FALSE(Active(*d, "PlayButton"));
  EXPECT_FALSE(Active(*d, "PrivacyButton"));
  d->TapAt("ExitPopBg/NoButton");
  EXPECT_FALSE(Active(*d, "ExitPopBg"));
  EXPECT_FALSE(Active(*d, "ExitBackdrop"));
  EXPECT_TRUE(Active(*d, "PlayButton"));
  EXPECT_TRUE(Active(*d, "PrivacyButton"));
  EXPECT_FALSE(d->e().quitRequested());
  // Not while the privacy page is up.
  d->TapAt("PrivacyButton");
  d->Back();
  EXPECT_FALSE(Active(*d, "ExitPopBg"));
  d->TapAt("PrivacyPopup/CloseButton");
  d->Back();
  ASSERT_TRUE(Active(*d, "ExitPopBg"));
  d->TapAt("ExitPopBg/YesButton");
  EXPECT_TRUE(d->e().quitRequested());
  EXPECT_EQ(d->CountSounds("effect", "click"), 2);  // no, then yes
}

}  // namespace
}  // namespace ss
