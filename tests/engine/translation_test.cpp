// The translations' catalogs as the game reads them, the locale names that choose a
// language, the patterns that carry numbers, and the voices in each language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/sound_clip.h"
#include "platform/core/log.h"
#include "platform/files/asset_store.h"
#include "platform/i18n/languages.h"
#include "platform/i18n/locale_dirs.h"
#include "platform/i18n/mo_catalog.h"
#include "platform/i18n/translator.h"

namespace ss::i18n {
namespace {

// A .mo file as msgfmt writes it (originals sorted), in either byte order.
std::string MoBytes(const std::vector<std::pair<std::string, std::string>>& messages, bool bigEndian) {
  // The messages are written in the order given, not sorted here, so a caller lists its originals
  // in byte order, as the test below does with "", "Leave", "OK", "one egg".
  std::string out;
  // Appends one 32-bit number byte by byte, so the result does not depend on the machine the test
  // runs on. The magic number 0x950412de becomes de 12 04 95 in little-endian order and 95 04 12
  // de in big-endian order.
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(bigEndian ? (v >> (24 - 8 * i)) & 0xff : (v >> (8 * i)) & 0xff);
  };
  const uint32_t n = static_cast<uint32_t>(messages.size());
  // The header is seven words, 28 bytes. Two tables follow it, with 8 bytes (length, offset) per
  // message, and then the strings. With one message the tables start at 28 and 36 and the first
  // string at 44.
  const uint32_t originals = 28, translations = originals + 8 * n;
  uint32_t at = translations + 8 * n;
  word(0x950412de), word(0), word(n), word(originals), word(translations), word(0), word(0);
  std::string strings;
  // The first pass writes the table of originals and the second the table of translations, while
  // `at` runs on through both. A length leaves out the closing NUL, but the offset steps over it,
  // hence the + 1.
  for (int table = 0; table < 2; ++table)
    for (auto& [o, t] : messages) {
      const std::string& s = table == 0 ? o : t;
      word(static_cast<uint32_t>(s.size())), word(at);
      strings += s + '\0';
      at += static_cast<uint32_t>(s.size()) + 1;
    }
  return out + strings;
}

TEST(MoCatalog, ReadsBothByteOrdersAndLeavesOutTheHeaderAndEmptyTranslations) {
  for (bool big : {false, true}) {
    MoCatalog c;
    std::string err;
    ASSERT_TRUE(c.Parse(MoBytes({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                 {"Leave the kitchen?", "Küche verlassen?"},
                                 {"OK", ""},
                                 {"one egg\0%d eggs", std::string("ein Ei\0%d Eier", 14)}},
                                big),
                        &err))
        << err;
    // Four messages go in and two count: the header entry (empty original) and "OK" (empty
    // translation) are left out. An untranslated text is thus not found, rather than found as an
    // empty string.
    EXPECT_EQ(c.size(), 2u) << big;
    ASSERT_NE(c.Find("Leave the kitchen?"), nullptr);
    EXPECT_EQ(*c.Find("Leave the kitchen?"), "Küche verlassen?");
    EXPECT_EQ(c.Find("OK"), nullptr);
    EXPECT_EQ(c.Find(""), nullptr);
    EXPECT_EQ(c.Find("Privacy policy"), nullptr);
  }
}

TEST(MoCatalog, ABrokenFileIsRefusedWithItsReason) {
  const std::string good = MoBytes({{"Leave the kitchen?", "Küche verlassen?"}}, false);
  std::string outside = good;
  // The translation's table entry starts at 28 + 8, and its offset field 4 bytes later, at 40.
  // That is the low byte of a little-endian number, so the offset goes from 63 to 127 in a file of
  // 81 bytes.
  outside[28 + 8 + 4] = '\x7f';  // the first translation's offset, far past the end
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a gettext catalog"},
      {"a PNG", "\x89PNG\r\n\x1a\n", "not a gettext catalog"},
      {"header cut short", good.substr(0, 10), "cut short"},
      {"strings cut off", good.substr(0, good.size() - 5), "outside the file"},
      {"offset past the end", outside, "outside the file"},
  };
  for (auto& c : cases) {
    MoCatalog catalog;
    std::string err;
    EXPECT_FALSE(catalog.Parse(c.bytes, &err)) << c.what;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    // A refused file leaves nothing behind, not even the messages that could be read before the
    // fault was met.
    EXPECT_EQ(catalog.size(), 0u) << c.what;
  }
}

TEST(Languages, TheLocaleChoosesAsGettextReadsIt) {
  // The four values are ranked as gettext ranks LANGUAGE, LC_ALL, LC_MESSAGES and LANG. An empty
  // value counts as unset, and a LANGUAGE with no locale beside it chooses nothing, which gives
  // "". If no language in the list is spoken, the first one comes back as it stands ("sv:nb" gives
  // "sv"), so the result need not be a language the game has.
  struct Case {
    LocaleEnvironment env;
    const char* want;
  } cases[] = {
      {{}, ""},
      {{nullptr, nullptr, nullptr, "de_DE.UTF-8"}, "de"},
      {{nullptr, nullptr, nullptr, "pt_BR"}, "pt"},
      {{nullptr, nullptr, nullptr, "C.UTF-8"}, "en"},
      {{nullptr, nullptr, nullptr, "POSIX"}, "en"},
      {{nullptr, nullptr, "ja_JP.UTF-8", "de_DE.UTF-8"}, "ja"},
      {{nullptr, "ru_RU.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"}, "ru"},
      {{"", nullptr, nullptr, "fi_FI.UTF-8"}, "fi"},
      // LANGUAGE: its first language the game speaks; ignored in the C locale.
      {{"sv:fr:de", nullptr, nullptr, "en_GB.UTF-8"}, "fr"},
      {{"cs", nullptr, nullptr, "C.UTF-8"}, "en"},
      {{"cs", nullptr, nullptr, nullptr}, ""},
      {{"sv:nb", nullptr, nullptr, "en_US.UTF-8"}, "sv"},
  };
  for (auto& c : cases)
    EXPECT_EQ(LanguageFromEnvironment(c.env), c.want)
        << (c.env.language ? c.env.language : "-") << " " << (c.env.lang ? c.env.lang : "-");
}

TEST(Translator, EveryLanguageHasItsBuiltCatalogAndTranslates) {
  Translator t;
  for (const Language& l : Languages()) {
    // Choose returns the language really in use, so a missing or unreadable catalog would show
    // here as "en". One translator goes through the whole list, so each choice also has to replace
    // the one before.
    EXPECT_EQ(t.Choose(l.code, LocaleDirs(nullptr)), l.code);
    if (std::string(l.code) == "en") {
      EXPECT_EQ(t.Translate("Leave the kitchen?"), "Leave the kitchen?");
    } else {
      EXPECT_NE(t.Translate("Leave the kitchen?"), "Leave the kitchen?") << l.code;
      // The number is put in after translation, so a translation that lost its %d would show no
      // percentage.
      EXPECT_NE(t.Translate("Loading: %d%%").find("%d"), std::string::npos) << l.code;
    }
    EXPECT_EQ(t.Translate("1.MainMenu"), "1.MainMenu") << "a scene name is never translated";
  }
}

TEST(Translator, AnUnknownLanguageOrABrokenCatalogIsOneLineAndEnglish) {
  namespace fs = std::filesystem;
  // The folder copies the layout the translator searches: language, LC_MESSAGES, then
  // sugarspoon.mo.
  const fs::path dir = fs::temp_directory_path() / ("ss_locale_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir / "de" / "LC_MESSAGES");
  {
    FILE* f = std::fopen((dir / "de" / "LC_MESSAGES" / "sugarspoon.mo").c_str(), "wb");
    std::fputs("not a catalog", f);
    // The text may sit in the stream's buffer until the file is closed, so this has to come before
    // the first Choose reads it.
    std::fclose(f);
  }
  Translator t;
  // The log is shared, and the checks below address lines by index, so it has to start empty.
  Logs().Clear();
  EXPECT_EQ(t.Choose("xx", {dir}), "en");
  EXPECT_EQ(t.Choose("de", {dir}), "en");
  ASSERT_EQ(Logs().lines().size(), 2u);
  EXPECT_EQ(Logs().lines()[0].text, "Language: \"xx\" is not one the game speaks; playing in English");
  EXPECT_EQ(Logs().lines()[1].text,
            "Language: " + (dir / "de" / "LC_MESSAGES" / "sugarspoon.mo").string() +
                ": not a gettext catalog (no .mo magic number); playing in English");
  EXPECT_EQ(t.Translate("Leave the kitchen?"), "Leave the kitchen?");
  // With a good one in the next folder: the broken one is named, and the good one serves.
  Logs().Clear();
  // Folders are tried in order, and a broken catalog in the first does not end the search. The
  // single log line names both the broken file and the folder used instead.
  EXPECT_EQ(t.Choose("de", {dir, LocaleDirs(nullptr).back()}), "de");
  ASSERT_EQ(Logs().lines().size(), 1u);
  EXPECT_NE(Logs().lines()[0].text.find("; using " + LocaleDirs(nullptr).back().string()), std::string::npos)
      << Logs().lines()[0].text;
  EXPECT_EQ(t.Translate("Leave the kitchen?"), "Küche verlassen?");
  fs::remove_all(dir);
}

// The loudest tenth of a second, in dBFS: how the sound tool levels a voice.
double LoudestDb(const SoundClip& clip) {
  // A sliding window of a tenth of a second, 4410 samples at 44100 Hz. Each step adds the newest
  // square and drops the one that has just left the window, so the clip is read once.
  const size_t window = static_cast<size_t>(clip.frequency / 10);
  double best = 0, sum = 0;
  for (size_t i = 0; i < clip.data.size(); ++i) {
    sum += double(clip.data[i]) * clip.data[i];
    if (i >= window) sum -= double(clip.data[i - window]) * clip.data[i - window];
    best = std::max(best, sum);
  }
  // Ten times the logarithm of a mean square equals twenty times that of the RMS: a steady 0.5 has
  // a mean square of 0.25, about -6 dB. The floor of 1e-18 keeps silence at -180 dB instead of
  // minus infinity.
  return 10 * std::log10(std::max(best / double(window), 1e-18));
}

// Spoken clips in the player's language: its own voice where it has one, none
// where it has not (no English voice over a German text); every other clip as it is.
TEST(SpokenClips, EachLanguageGetsItsOwnVoiceOrNoneAndTheOtherSoundsStay) {
  struct Case {
    const char* language;
    const char* clip;
    const char* want;  // the clip's name; null: no clip
  } cases[] = {
      {"en", "story_line_1", "story_line_1"}, {"it", "story_line_1", "it/story_line_1"},
      {"hi", "cheer_wow", "hi/cheer_wow"},    {"de", "story_line_1", nullptr},
      {"ja", "cheer_wow", nullptr},           {"de", "click", "click"},
      {"ru", "menu_music", "menu_music"},
  };
  for (auto& c : cases) {
    // A new store for each case, so no clip loaded under the previous language can answer.
    AssetStore assets;
    assets.SetRoot(SUGARSPOON_SOURCE_ASSETS);
    Translations().Choose(c.language);
    std::string err;
    SoundClipRef clip = assets.Clip(c.clip, &err);
    // A voice the language does not have is an expected result, not a failure: the clip is null
    // and the error text stays empty.
    EXPECT_TRUE(err.empty()) << c.language << " " << c.clip << ": " << err;
    if (c.want) {
      ASSERT_NE(clip, nullptr) << c.language << " " << c.clip;
      EXPECT_EQ(clip->name, c.want);
    } else {
      EXPECT_EQ(clip, nullptr) << c.language << " " << c.clip;
    }
  }
  // The language is shared state. The next test asks the store for clips by their plain names and
  // needs the English ones.
  Translations().Choose("en");
}

// Every language with a voice says every spoken clip, levelled as the English ones.
TEST(SpokenClips, EveryVoicedLanguageHasEveryLineAtTheEnglishLevel) {
  AssetStore assets;
  assets.SetRoot(SUGARSPOON_SOURCE_ASSETS);
  std::string text, err;
  ASSERT_TRUE(assets.ReadText("sounds/spoken.json", &text, &err)) << err;
  const nlohmann::json spoken = nlohmann::json::parse(text);
  ASSERT_EQ(spoken["voices"].size(), 5u);
  for (const auto& [language, festival] : spoken["voices"].items()) {
    EXPECT_NE(FindLanguage(language), nullptr) << language;
    for (const auto& name : spoken["spoken"]) {
      const std::string file = "sounds/" + language + "/" + name.get<std::string>() + ".wav";
      // The English clip comes through the store, which follows the current language. The other is
      // loaded by its path, so the language need not be switched for each voice.
      SoundClipRef english = assets.Clip(name.get<std::string>(), &err), own = LoadWav(assets.PathOf(file).string(), &err);
      ASSERT_NE(english, nullptr);
      ASSERT_NE(own, nullptr) << file << ": " << err;
      // One decibel is a difference of about 12 percent in amplitude.
      EXPECT_NEAR(LoudestDb(*own), LoudestDb(*english), 1.0) << file;
    }
  }
}

// The first %d or %s takes the text and %% becomes a single %. Whatever else looks like a
// directive is copied as it is, so "%d %d %n %s %" with "1" gives "1 %d %n %s %", lone last sign
// included.
TEST(FillPattern, TheNumberGoesInAndThePatternIsNeverAFormat) {
  EXPECT_EQ(FillPattern("Loading: %d%%", "42"), "Loading: 42%");
  EXPECT_EQ(FillPattern("%d%% chargé", "7"), "7% chargé");
  EXPECT_EQ(FillPattern("ad unit %s", "banner-1"), "ad unit banner-1");
  // A broken catalog's pattern: a second directive and printf's others stay text.
  EXPECT_EQ(FillPattern("%d %d %n %s %", "1"), "1 %d %n %s %");
}

}  // namespace
}  // namespace ss::i18n
