// The settings panel of the real main menu: the grown-up gate (a 2 s hold),
// its rows with a finger or the mouse and with the keyboard, the choices kept
// in the settings file across a restart, and what each choice does: music and
// sounds fall silent apart, fullscreen goes to the host, ads off stops the ads.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "ads/mob_ads_network.h"
#include "platform/i18n/languages.h"
#include "platform/i18n/translator.h"
#include "shell/scenes/settings_panel.h"
#include "shell/services/sound_manager.h"
#include "shell_test_util.h"

namespace ss {
namespace {

using namespace testing_shell;

// Sound that remembers the volume every voice plays at.
class VolumeRecorder : public SilentAudio {
 public:
  struct Voice {
    std::string clip;
    float volume;
  };
  explicit VolumeRecorder(std::map<int, Voice>* voices) : voices_(voices) {}
  int Play(const SoundClipRef& clip, bool loop, float volume) override {
    int id = SilentAudio::Play(clip, loop, volume);
    if (id) (*voices_)[id] = {clip->name, volume};
    return id;
  }
  void SetVolume(int voice, float volume) override {
    if (voices_->count(voice)) (*voices_)[voice].volume = volume;
  }

 private:
  std::map<int, Voice>* voices_;
};

class SettingsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void Start() {
    d.reset();
    d = StartGame(data.path);
    voices.clear();
    d->e().SetAudio(std::make_unique<VolumeRecorder>(&voices));
    d->e().prefs.SetInt("FirstTimeGamePlay", 1);  // a later run: no privacy popup in the way
    ASSERT_TRUE(d->LoadScene("1.MainMenu"));
    d->Step();
    panel = d->Script<SettingsPanel>();
    ASSERT_NE(panel, nullptr);
  }
  bool Active(const std::string& path) const { return d->Find(path)->activeInHierarchy(); }
  void HoldGate(float seconds) {
    d->PressAt("Settings/GateButton");
    d->StepSeconds(seconds);
    d->Release();
    d->Step();
  }
  void OpenWithTheFinger() {
    HoldGate(2.1f);
    ASSERT_TRUE(panel->isOpen());
  }
  // The newest voice of a clip, and its volume now.
  float VolumeOf(const std::string& clip) const {
    float v = -1;
    for (auto& [id, voice] : voices)
      if (voice.clip == clip) v = voice.volume;
    return v;
  }
  std::string Row(const char* name) const { return std::string("Settings/Panel/") + name + "Row"; }
  bool ShowsOn(const char* row) const { return Active(Row(row) + "/Switch/On") && !Active(Row(row) + "/Switch/Off"); }

  DataFolder data;
  std::unique_ptr<GameDriver> d;
  std::map<int, VolumeRecorder::Voice> voices;
  SettingsPanel* panel = nullptr;
};

TEST_F(SettingsPanelTest, OnlyAHoldOfTwoSecondsOpensIt) {
  EXPECT_FALSE(Active("Settings/Panel"));
  d->TapAt("Settings/GateButton");  // a child's tap
  d->Step();
  EXPECT_FALSE(panel->isOpen());
  EXPECT_TRUE(Active("Settings/GateHint"));  // says how
  HoldGate(1.8f);
  EXPECT_FALSE(panel->isOpen());
  EXPECT_EQ(d->Find("Settings/GateButton/Ring")->GetComponent<FillImage>()->fillAmount(), 0.f);  // let go: empty

  d->PressAt("Settings/GateButton");
  d->StepSeconds(1);
  EXPECT_NEAR(d->Find("Settings/GateButton/Ring")->GetComponent<FillImage>()->fillAmount(), 0.5f, 0.02f);
  d->StepSeconds(1.05f);
  EXPECT_TRUE(panel->isOpen());
  EXPECT_TRUE(Active("Settings/Panel"));
  EXPECT_FALSE(Active("Settings/GateHint"));
  for (const char* hidden : {"PlayButton", "PrivacyButton", "Settings/GateButton"}) EXPECT_FALSE(Active(hidden));
  d->Release();
  d->Step();
  EXPECT_TRUE(panel->isOpen());  // letting go opens nothing else
  EXPECT_TRUE(d->e().IsLoaded("1.MainMenu"));
  // Presses meant for the menu underneath are taken by the backdrop.
  d->Tap({0, 0.15f, 0});
  d->StepSeconds(1.5f);
  EXPECT_TRUE(d->e().IsLoaded("1.MainMenu"));
  d->TapAt("Settings/Panel/CloseButton");
  d->Step();
  EXPECT_FALSE(panel->isOpen());
  for (const char* shown : {"PlayButton", "PrivacyButton", "Settings/GateButton"}) EXPECT_TRUE(Active(shown));
}

TEST_F(SettingsPanelTest, MusicAndSoundsFallSilentApartAndTheChoiceIsKept) {
  d->StepSeconds(0.5f);
  ASSERT_NEAR(VolumeOf("menu_music"), 0.55f, 1e-4);
  OpenWithTheFinger();
  EXPECT_TRUE(ShowsOn("Music"));
  EXPECT_TRUE(ShowsOn("Sounds"));
  d->TapAt(Row("Music"));
  d->Step();
  EXPECT_FALSE(ShowsOn("Music"));
  EXPECT_FALSE(d->e().settings.music());
  EXPECT_EQ(VolumeOf("menu_music"), 0.f);  // the tune playing now goes quiet
  SoundManager* sound = SoundManager::instance;
  sound->PlayEffect(sound->buttonClick);
  EXPECT_GT(VolumeOf(sound->buttonClick->name), 0.f);  // sounds still on

  d->TapAt(Row("Sounds"));
  d->Step();
  sound->PlayEffect(sound->buttonClick);
  EXPECT_EQ(VolumeOf(sound->buttonClick->name), 0.f);
  d->TapAt(Row("Music"));
  d->Step();
  EXPECT_NEAR(VolumeOf("menu_music"), 0.55f, 1e-4);  // music back, sounds still off
  d->TapAt(Row("Music"));  // and off again, to be kept
  d->Step();

  // Kept in the settings file, not in the integer preferences.
  EXPECT_FALSE(d->e().prefs.HasKey("music"));
  Start();
  EXPECT_FALSE(d->e().settings.music());
  EXPECT_FALSE(d->e().settings.sounds());
  d->StepSeconds(0.5f);
  EXPECT_EQ(VolumeOf("menu_music"), 0.f);  // the next run's menu music starts silent
}

TEST_F(SettingsPanelTest, FullscreenGoesToTheWindowAndAdsOffStopsTheAds) {
  bool full = false;
  int asked = 0;
  d->e().fullscreen = [&] { return full; };
  d->e().setFullscreen = [&](bool on) {
    full = on;
    ++asked;
  };
  ASSERT_TRUE(d->StepUntil([&] { return Active("Ads/AdOverlay/Banner"); }, 120));  // a later run: the ads are on
  OpenWithTheFinger();
  EXPECT_FALSE(ShowsOn("Fullscreen"));
  d->TapAt(Row("Fullscreen"));
  d->Step();
  EXPECT_TRUE(full);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(ShowsOn("Fullscreen"));

  EXPECT_TRUE(ShowsOn("Ads"));
  d->TapAt(Row("Ads"));
  d->Step(2);
  EXPECT_FALSE(ShowsOn("Ads"));
  EXPECT_FALSE(d->e().settings.ads());
  EXPECT_FALSE(Active("Ads/AdOverlay/Banner"));
  // The next run never starts them.
  Start();
  d->StepSeconds(2);
  EXPECT_FALSE(MobAdsNetwork::instance->initialized);
  EXPECT_EQ(MobAdsNetwork::instance->runtime(), nullptr);
  for (auto& r : d->trace()) EXPECT_NE(r["event"], "ad") << r.dump();
}

TEST_F(SettingsPanelTest, TheKeyboardOpensItWalksItsRowsAndClosesIt) {
  d->FocusKey(1);  // Tab: the settings button in focus
  d->Step();
  EXPECT_TRUE(Active("Settings/FocusRing"));
  EXPECT_NEAR(d->Find("Settings/FocusRing")->position().x, d->Find("Settings/GateButton")->position().x, 1e-4);
  d->EnterDown();  // Enter held like a finger
  d->StepSeconds(1);
  EXPECT_FALSE(panel->isOpen());
  d->StepSeconds(1.05f);
  ASSERT_TRUE(panel->isOpen());
  d->EnterUp();
  d->Step();
  // The first row in focus: Enter switches the music.
  EXPECT_NEAR(d->Find("Settings/FocusRing")->position().y, d->Find(Row("Music"))->position().y, 1e-4);
  d->EnterDown();
  d->Step();
  d->EnterUp();
  d->Step();
  EXPECT_FALSE(d->e().settings.music());
  // Down three rows to the last one.
  d->FocusKey(1);
  d->Step();
  d->FocusKey(1);
  d->Step();
  d->FocusKey(1);
  d->Step();
  EXPECT_NEAR(d->Find("Settings/FocusRing")->position().y, d->Find(Row("Ads"))->position().y, 1e-4);
  d->FocusKey(-4);  // back past the top: round to the close button
  d->Step();
  EXPECT_NEAR(d->Find("Settings/FocusRing")->position().x, d->Find("Settings/Panel/CloseButton")->position().x,
              1e-4);
  d->EnterDown();
  d->Step();
  d->EnterUp();
  d->Step();
  EXPECT_FALSE(panel->isOpen());
}

TEST_F(SettingsPanelTest, EscapeClosesItWithoutOpeningTheExitQuestion) {
  OpenWithTheFinger();
  d->BackDown();  // held for a while, as a hand does
  d->StepSeconds(0.3f);
  EXPECT_FALSE(panel->isOpen());
  EXPECT_FALSE(Active("ExitPopBg"));
  d->BackUp();
  d->StepSeconds(0.3f);
  EXPECT_FALSE(Active("ExitPopBg"));
  // A new press in the menu asks as before.
  d->Back();
  d->Step(2);
  EXPECT_TRUE(Active("ExitPopBg"));
  EXPECT_FALSE(Active("Settings/GateButton"));  // hidden with the menu's buttons
}

TEST_F(SettingsPanelTest, EveryRowSwitchesASettingTheGameKnows) {
  ASSERT_EQ(panel->rows.size(), panel->rowKeys.size());
  ASSERT_EQ(panel->rows.size(), 5u);
  for (size_t i = 0; i < panel->rowKeys.size(); ++i) {
    const std::string& key = panel->rowKeys[i];
    if (key == "language") {
      // A flag and the language's own name for each language the game speaks.
      for (const i18n::Language& l : i18n::Languages()) {
        EXPECT_NE(d->Find(panel->rows[i]->Path() + "/Choice/" + l.code + "/Flag"), nullptr) << l.code;
        SceneObject* name = d->Find(panel->rows[i]->Path() + "/Choice/" + l.code + "/Name");
        ASSERT_NE(name, nullptr) << l.code;
        EXPECT_EQ(name->GetComponent<UIText>()->text, l.ownName);
      }
      continue;
    }
    EXPECT_TRUE(key == "fullscreen" || d->e().settings.IsBool(key)) << key;
    for (const char* part : {"Label", "Switch/On", "Switch/Off"})
      EXPECT_NE(d->Find(panel->rows[i]->Path() + "/" + part), nullptr) << key << " " << part;
  }
  EXPECT_EQ(d->errorCount(), 0u);
}

// The language row goes round the languages: the menu is shown in the one chosen
// at once (the panel's texts and the menu's behind it, not the languages' own
// names), the choice is kept for the next run, and English comes back round.
TEST_F(SettingsPanelTest, TheLanguageRowShowsTheMenuInTheLanguageChosenAndKeepsIt) {
  i18n::Translations().Choose("en");
  Start();
  OpenWithTheFinger();
  auto text = [&](const std::string& path) { return d->Find(path)->GetComponent<UIText>()->text; };
  auto shown = [&] {
    std::string code;
    for (const i18n::Language& l : i18n::Languages())
      if (Active(Row("Language") + "/Choice/" + l.code)) code += l.code;
    return code;
  };
  EXPECT_EQ(shown(), "en");
  EXPECT_EQ(text("Settings/Panel/Title"), "Settings");
  d->TapAt(Row("Language"));
  d->Step();
  EXPECT_EQ(i18n::Translations().language(), "es");
  EXPECT_EQ(shown(), "es");
  EXPECT_EQ(text("Settings/Panel/Title"), "Ajustes");
  EXPECT_EQ(text(Row("Music") + "/Label"), "Música");
  EXPECT_EQ(text(Row("Language") + "/Choice/ja/Name"), "日本語");
  EXPECT_EQ(d->e().settings.language(), "es");
  for (size_t i = 1; i < i18n::Languages().size(); ++i) {
    d->TapAt(Row("Language"));
    d->Step();
  }
  EXPECT_EQ(shown(), "en");
  EXPECT_EQ(text("Settings/Panel/Title"), "Settings");
  d->TapAt(Row("Language"));
  d->Step();
  Start();  // the next run reads it back (the game chooses it at start: app/game_loop.cpp)
  EXPECT_EQ(d->e().settings.language(), "es");
  i18n::Translations().Choose("en");
  EXPECT_EQ(d->errorCount(), 0u);
}

}  // namespace
}  // namespace ss
