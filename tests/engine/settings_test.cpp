// The settings file: a grown-up's choices and the window, beside the integer
// preferences. Missing or broken files read as the defaults and never stop the
// game; entries of a later build survive a rewrite.
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/prefs/settings.h"

namespace ss {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("sugarspoon-settings-" + std::to_string(rd()));
    fs::create_directories(dir);
    file = dir / Settings::kFileName;
    Logs().echo = false;
    Logs().Clear();
  }
  ~SettingsTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false);
  }
  fs::path dir, file;
};

TEST_F(SettingsTest, AMissingFileReadsAsTheDefaults) {
  Settings s;
  s.Open(file);
  EXPECT_TRUE(s.music());
  EXPECT_TRUE(s.sounds());
  EXPECT_TRUE(s.ads());
  EXPECT_EQ(s.window(), WindowPlacement{});
  EXPECT_FALSE(fs::exists(file));  // nothing written until something changes
  EXPECT_EQ(Logs().lines().size(), 0u);
}

TEST_F(SettingsTest, ChoicesAndTheWindowSurviveARestart) {
  {
    Settings s;
    s.Open(file);
    s.SetBool("music", false);
    s.SetBool("ads", false);
    s.SetWindow({1200, 800, 40, 30, true});
  }
  Settings again;
  again.Open(file);
  EXPECT_FALSE(again.music());
  EXPECT_TRUE(again.sounds());
  EXPECT_FALSE(again.ads());
  EXPECT_EQ(again.window(), (WindowPlacement{1200, 800, 40, 30, true}));
  nlohmann::json doc = ReadJson(file);
  EXPECT_EQ(doc["music"], false);
  EXPECT_EQ(doc["window"]["width"], 1200);
}

// Whatever lies in the file, the game starts with the defaults and one line saying so.
TEST_F(SettingsTest, ACorruptFileIsOneLineAndTheDefaults) {
  const char* cases[] = {"", "{", "not json", "[true, false]", "42", "\"music\"", "{\"music\": tru"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Logs().Clear();
    fs::remove(dir / "settings.json.corrupt");
    Write(file, text);
    Settings s;
    s.Open(file);
    EXPECT_TRUE(s.music());
    EXPECT_TRUE(s.ads());
    EXPECT_EQ(s.window(), WindowPlacement{});
    ASSERT_EQ(Logs().lines().size(), 1u);
    EXPECT_TRUE(Logs().lines()[0].error);
    EXPECT_NE(Logs().lines()[0].text.find("settings.json"), std::string::npos);
    // Kept aside, not lost; the next change writes a good file.
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt"));
    s.SetBool("sounds", false);
    EXPECT_EQ(ReadJson(file)["sounds"], false);
  }
}

TEST_F(SettingsTest, ABadEntryReadsAsItsDefaultAndKeepsTheGoodOnes) {
  Write(file, R"({"music": "off", "sounds": false, "window": {"width": "big", "height": 700}, "ads": 0})");
  Settings s;
  s.Open(file);
  EXPECT_TRUE(s.music());
  EXPECT_FALSE(s.sounds());
  EXPECT_TRUE(s.ads());
  EXPECT_EQ(s.window(), WindowPlacement{});
  ASSERT_EQ(Logs().lines().size(), 1u);
  EXPECT_NE(Logs().lines()[0].text.find("ads, music, window"), std::string::npos) << Logs().lines()[0].text;
}

// A later build's entries (a theme, say) are kept when this one writes the file.
TEST_F(SettingsTest, EntriesOfALaterBuildAreKept) {
  Write(file, R"({"theme": "night", "language": "de", "music": true, "future": {"a": [1, 2]}})");
  Settings s;
  s.Open(file);
  s.SetBool("music", false);
  nlohmann::json doc = ReadJson(file);
  EXPECT_EQ(doc["theme"], "night");
  EXPECT_EQ(doc["future"]["a"][1], 2);
  EXPECT_EQ(doc["music"], false);
  EXPECT_FALSE(s.Knows("theme"));
  EXPECT_EQ(s.language(), "de");
}

TEST_F(SettingsTest, EachChangeIsReportedOnce) {
  Settings s;
  s.Open(file);
  std::vector<std::string> seen;
  s.onSet = [&](const std::string& k, const nlohmann::json& v) { seen.push_back(k + "=" + v.dump()); };
  s.SetBool("ads", false);
  s.SetBool("ads", false);  // no change
  s.SetBool("music", true);  // the default already
  s.SetBool("nonsense", true);
  EXPECT_EQ(seen, (std::vector<std::string>{"ads=false"}));
}

}  // namespace
}  // namespace ss
