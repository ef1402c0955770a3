// A whole game played by the autoplayer with ads off in the settings file, as a
// parent (or a script) leaves it in the data folder: it plays to its end and its
// trace holds no ad record; with the file's default it holds the ads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Played {
  int status = -1;
  int adRecords = 0, recipesDone = 0;
};

Played PlayWholeGame(const fs::path& dir, const std::string& settings) {
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  if (!settings.empty()) std::ofstream(dir / "data" / "settings.json") << settings;
  const fs::path trace = dir / "trace.jsonl";
  std::string cmd = "'" + std::string(SUGARSPOON_EXE) + "' --headless --fixed-step --seed 1 --autoplay --data-dir '" +
                    (dir / "data").string() + "' --trace '" + trace.string() + "' >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  Played p;
  p.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
    if (r["event"] == "ad") ++p.adRecords;
    if (r["event"] == "pref_set" && r["key"].get<std::string>().rfind("Level", 0) == 0 && r["value"] == 1)
      ++p.recipesDone;
  }
  return p;
}

TEST(AdsOffAutoplay, AWholeGameWithAdsOffHasNoAdRecord) {
  const fs::path dir = fs::temp_directory_path() / ("ss-adsoff-" + std::to_string(::getpid()));
  Played off = PlayWholeGame(dir, R"({"ads": false})");
  EXPECT_EQ(off.status, 0);
  EXPECT_EQ(off.recipesDone, 6);
  EXPECT_EQ(off.adRecords, 0);
  Played on = PlayWholeGame(dir, "");
  EXPECT_EQ(on.status, 0);
  EXPECT_EQ(on.recipesDone, 6);
  EXPECT_GT(on.adRecords, 0);
  fs::remove_all(dir);
}

}  // namespace
