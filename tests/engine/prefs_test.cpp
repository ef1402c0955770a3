// The preference store: integer keys, durability across restarts and kills, and
// recovery from files that are broken or cannot be written.
#include <csignal>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace ss {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("sugarspoon-prefs-" + std::to_string(rd()));
    fs::create_directories(dir);
    file = dir / "prefs.json";
    Logs().echo = false;
    Logs().Clear();
  }
  ~PrefsTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir, file;
};

TEST_F(PrefsTest, MissingKeysReadZeroAndValuesSurviveReopening) {
  {
    Prefs p;
    p.Open(file);
    EXPECT_EQ(p.GetInt("FirstTimeGamePlay"), 0);
    EXPECT_FALSE(p.HasKey("FirstTimeGamePlay"));
    p.SetInt("FirstTimeGamePlay", 1);
    p.SetInt("Level1", 1);
    p.SetInt("ConsentSet", 0);
    p.SetInt("Big", -2147483647 - 1);
    EXPECT_TRUE(p.HasKey("ConsentSet")) << "a key set to 0 is still there";
  }
  Prefs again;
  again.Open(file);
  EXPECT_EQ(again.GetInt("FirstTimeGamePlay"), 1);
  EXPECT_EQ(again.GetInt("Level1"), 1);
  EXPECT_TRUE(again.HasKey("ConsentSet"));
  EXPECT_EQ(again.GetInt("ConsentSet"), 0);
  EXPECT_EQ(again.GetInt("Big"), -2147483647 - 1);
  EXPECT_FALSE(again.HasKey("Level2"));
  EXPECT_EQ(Logs().errorCount(), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left behind";
}

TEST_F(PrefsTest, ALeftoverTemporaryFileFromACrashIsHarmless) {
  {
    Prefs p;
    p.Open(file);
    p.SetInt("Level1", 1);
  }
  // A crash while writing the next change: a partial temporary file next to the old one.
  Write(dir / ".prefs.json.999999999-1.part", "{\n  \"Level1\": 1,\n  \"Lev");
  Prefs p;
  p.Open(file);
  EXPECT_EQ(p.GetInt("Level1"), 1) << "the old file is read";
  EXPECT_EQ(Logs().errorCount(), 0u);
  p.SetInt("Level2", 1);
  Prefs again;
  again.Open(file);
  EXPECT_EQ(again.GetInt("Level1"), 1);
  EXPECT_EQ(again.GetInt("Level2"), 1);
}

TEST_F(PrefsTest, ABrokenFileIsLoggedSetAsideAndReadAsEmpty) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"truncated", "{\n  \"Level1\": 1,\n  \"Lev"},
      {"empty", ""},
      {"not JSON", "\x89PNG garbage"},
      {"a list", "[1, 2, 3]"},
      {"a string value", "{\"Level1\": \"yes\"}"},
      {"a fraction", "{\"Level1\": 1.5}"},
      {"out of range", "{\"Level1\": 99999999999}"},
  };
  for (auto& c : cases) {
    Logs().Clear();
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path(), ec);
    Write(file, c.text);
    Prefs p;
    ASSERT_NO_THROW(p.Open(file)) << c.what;
    EXPECT_EQ(p.GetInt("Level1"), 0) << c.what;
    EXPECT_FALSE(p.HasKey("Level1")) << c.what;
    EXPECT_EQ(Logs().errorCount(), 1u) << c.what;
    ASSERT_TRUE(fs::exists(dir / "prefs.json.corrupt-0")) << c.what;
    EXPECT_EQ(Read(dir / "prefs.json.corrupt-0"), c.text) << c.what << ": kept as it was";
    // The store works on from empty.
    p.SetInt("Level3", 1);
    Prefs again;
    again.Open(file);
    EXPECT_EQ(again.GetInt("Level3"), 1) << c.what;
    EXPECT_EQ(Logs().errorCount(), 1u) << c.what;
  }
}

TEST_F(PrefsTest, AnUnwritableFolderLogsWithoutCrashing) {
  Write(dir / "not_a_folder", "x");
  Prefs p;
  ASSERT_NO_THROW(p.Open(dir / "not_a_folder" / "prefs.json"));
  ASSERT_NO_THROW(p.SetInt("Level1", 1));
  EXPECT_EQ(p.GetInt("Level1"), 1) << "kept in memory for the rest of the run";
  EXPECT_GE(Logs().errorCount(), 1u);
  bool named = false;
  for (auto& l : Logs().lines()) named = named || (l.error && l.text.find("not_a_folder") != std::string::npos);
  EXPECT_TRUE(named) << "the message names the place";
}

// Kills a writer at random moments; every time, the file must read as a whole
// document holding at least the last value the writer had finished storing.
TEST_F(PrefsTest, AKillAtAnyMomentLeavesTheOldOrTheNewFile) {
  std::mt19937 rng(12345);
  int stored = 0;  // the last value the previous rounds stored in both keys
  for (int round = 0; round < 12; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipefd[0]);
      Logs().echo = false;
      Prefs p;
      p.Open(file);
      int start = p.GetInt("shadow");  // the last value both keys were given
      for (int v = start + 1;; ++v) {
        p.SetInt("counter", v);
        p.SetInt("shadow", v);
        if (write(pipefd[1], &v, sizeof v) != sizeof v) _exit(1);
      }
    }
    close(pipefd[1]);
    usleep(5000 + rng() % 60000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int acknowledged = stored, v;  // a writer killed before its first change leaves the old value
    while (read(pipefd[0], &v, sizeof v) == sizeof v) acknowledged = v;
    close(pipefd[0]);

    Prefs p;
    p.Open(file);
    EXPECT_EQ(Logs().errorCount(), 0u) << "round " << round << ": the file is never broken";
    EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt-0"));
    // Each change is stored whole and in order: counter first, then shadow.
    int counter = p.GetInt("counter"), shadow = p.GetInt("shadow");
    EXPECT_GE(shadow, acknowledged) << "round " << round << ": nothing stored is lost";
    EXPECT_LE(shadow, counter) << "round " << round;
    EXPECT_LE(counter, acknowledged + 1) << "round " << round;
    stored = shadow;
  }
  EXPECT_GT(stored, 0) << "the writers got to write";
  // The temporary a killed writer may have left goes with the next change.
  Prefs p;
  p.Open(file);
  p.SetInt("after", 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "only prefs.json";
}

}  // namespace
}  // namespace ss
