// The preference store: integer keys, durability across restarts and kills, and
// recovery from files that are broken or cannot be written.
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <random>
#include <sys/stat.h>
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

// Whether this process has a thread flushing files to the disk.
bool FlushThreadRunning() {
  for (auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "comm");
    std::string name;
    std::getline(in, name);
    if (name == "disk-flush") return true;
  }
  return false;
}

// A flush that waits until the test lets it go, then notes what it flushed.
struct HeldFlush {
  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline bool released = false;
  static inline int started = 0;
  static inline std::vector<struct stat> flushed;
  static int Flush(int fd) {
    std::unique_lock lock(mutex);
    ++started;
    changed.notify_all();
    changed.wait(lock, [] { return released; });
    struct stat st {};
    fstat(fd, &st);
    flushed.push_back(st);
    return 0;
  }
};

// A save does not wait for the disk: while the flush is held, every change is
// already whole in the file. At the end the newest file and its folder are
// flushed, and nothing is left running or lying about.
TEST_F(PrefsTest, TheFileIsCompleteWhenSetIntReturnsAndFlushedBeforeFinishEnds) {
  Prefs p;
  p.flush = HeldFlush::Flush;
  p.Open(file);
  p.SetInt("ConsentSet", 1);
  {
    std::unique_lock lock(HeldFlush::mutex);
    HeldFlush::changed.wait(lock, [] { return HeldFlush::started > 0; });
  }
  EXPECT_TRUE(FlushThreadRunning());
  const std::pair<const char*, int> changes[] = {{"Level1", 1}, {"ConsentSet", 0}, {"Level1", 2}};
  for (auto [key, value] : changes) {
    p.SetInt(key, value);
    std::map<std::string, int> inFile;
    std::string why;
    ASSERT_TRUE(Prefs::Parse(Read(file), &inFile, &why)) << key << " " << value << ": " << why;
    EXPECT_EQ(inFile, p.values()) << key << " " << value;
  }
  EXPECT_EQ(p.values(), (std::map<std::string, int>{{"ConsentSet", 0}, {"Level1", 2}}));
  {
    std::lock_guard lock(HeldFlush::mutex);
    HeldFlush::released = true;
  }
  HeldFlush::changed.notify_all();
  p.Finish();
  EXPECT_FALSE(FlushThreadRunning());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left behind";
  // The first file and its folder; then only the last of the three files that
  // replaced it while it was flushed, and the folder again.
  struct stat now {}, folder {};
  ASSERT_EQ(stat(file.c_str(), &now), 0);
  ASSERT_EQ(stat(dir.c_str(), &folder), 0);
  ASSERT_EQ(HeldFlush::flushed.size(), 4u);
  EXPECT_TRUE(S_ISREG(HeldFlush::flushed[0].st_mode));
  EXPECT_EQ(HeldFlush::flushed[1].st_ino, folder.st_ino);
  EXPECT_EQ(HeldFlush::flushed[2].st_ino, now.st_ino) << "the file now in place";
  EXPECT_EQ(HeldFlush::flushed[3].st_ino, folder.st_ino);
  EXPECT_EQ(Logs().errorCount(), 0u);
}

int FailingFlush(int) {
  errno = EIO;
  return -1;
}

// The disk refusing the flush is one error line (here at the store's end); the
// file written is still there.
TEST_F(PrefsTest, AFailedFlushIsOneErrorLine) {
  {
    Prefs p;
    p.flush = FailingFlush;
    p.Open(file);
    p.SetInt("Level1", 1);
  }
  EXPECT_FALSE(FlushThreadRunning());
  ASSERT_EQ(Logs().errorCount(), 1u);
  EXPECT_TRUE(Logs().Contains("Cannot write preferences to " + file.string() +
                              ": written, but it cannot be flushed to the disk: Input/output error"));
  Prefs again;
  again.Open(file);
  EXPECT_EQ(again.GetInt("Level1"), 1);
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

// One bad entry costs that entry only: the child keeps every recipe it opened.
TEST_F(PrefsTest, BadEntriesAreDroppedAndTheGoodOnesKept) {
  const std::string text =
      "{\"ConsentSet\": 1, \"Level1\": 1, \"Level2\": \"yes\", \"Level3\": 1,\n"
      " \"theme\": {\"dark\": true}, \"Level4\": 2.5, \"Level5\": 18446744073709551615,\n"
      " \"Level6\": 1e400, \"big\": [-1e999], \"1e400\": 1, \"isOpenningScenePlayed\": 1}";
  Write(file, text);
  Prefs p;
  p.Open(file);
  // (A number beyond a double is valid JSON that the parser refuses: it is one bad
  // value, not a bad file; a key that reads like one is only a key.)
  EXPECT_EQ(p.values(), (std::map<std::string, int>{{"1e400", 1}, {"ConsentSet", 1}, {"Level1", 1}, {"Level3", 1},
                                                    {"isOpenningScenePlayed", 1}}));
  ASSERT_EQ(Logs().errorCount(), 1u);
  const std::string& line = Logs().lines().back().text;
  for (const char* key : {"\"Level2\"", "\"theme\"", "\"Level4\"", "\"Level5\"", "\"Level6\"", "\"big\""})
    EXPECT_NE(line.find(key), std::string::npos) << line << " names " << key;
  EXPECT_NE(line.find("prefs.json.corrupt-0"), std::string::npos) << line;
  EXPECT_EQ(Read(dir / "prefs.json.corrupt-0"), text) << "the original is kept beside";
  // The file holds the good entries alone, so the next start reads it without a word.
  Logs().Clear();
  Prefs again;
  again.Open(file);
  EXPECT_EQ(again.values(), p.values());
  EXPECT_EQ(Logs().errorCount(), 0u);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt-1"));
}

// Only a number in JSON's own grammar is made null when it is too large for a double
// (one too small reads as 0 and stays): what was not a JSON document before is still
// not one.
TEST_F(PrefsTest, AHugeNumberIsOneDroppedValueAndNoOtherTextChanges) {
  const std::string digits400 = "1" + std::string(400, '0');
  const struct {
    std::string text;
    bool parses;
  } cases[] = {
      {R"({"a": 1e400, "b": 2})", true},   {R"({"a": -1E+400, "b": 2})", true},
      {R"({"a": 1e-400, "b": 2})", true},  {R"({"a": )" + digits400 + R"(, "b": 2})", true},
      {R"({"a": 0.001e400, "b": 2})", true}, {R"({"a": 4e-214748364811, "b": 2})", true},
      {R"({"a": "\"1e400", "b": 2})", true}, {R"({"a": 01e400, "b": 2})", false},
      {R"({"a": 1.e400, "b": 2})", false}, {R"({"a": 1e400x, "b": 2})", false},
      {R"({"a": 1e400 1e400, "b": 2})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::map<std::string, int> values;
    std::vector<std::string> dropped;
    std::string why;
    ASSERT_EQ(Prefs::Parse(c.text, &values, &why, &dropped), c.parses) << why;
    if (!c.parses) continue;
    EXPECT_EQ(values, (std::map<std::string, int>{{"b", 2}}));
    EXPECT_EQ(dropped, std::vector<std::string>{"a"});
  }
}

// What is in the file's place and is not a file is named once and left as it is;
// the run keeps its preferences in memory. A pipe is opened in a child with an alarm,
// because a reader that waits on it would never come back.
TEST_F(PrefsTest, SomethingOtherThanAFileIsLeftAlone) {
  fs::create_directories(file);
  Write(file / "inside", "kept");
  {
    Prefs p;
    p.Open(file);
    EXPECT_EQ(Logs().errorCount(), 1u);
    p.SetInt("Level1", 1);
    EXPECT_EQ(p.GetInt("Level1"), 1);
    EXPECT_EQ(Logs().errorCount(), 1u) << "no write is tried";
  }
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(Read(file / "inside"), "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing set aside";
  fs::remove_all(file);

  ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(5);
    Logs().Clear();
    Prefs p;
    p.Open(file);
    p.SetInt("Level1", 1);
    _exit(Logs().errorCount() == 1 && p.GetInt("Level1") == 1 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the start hangs on a pipe";
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "one error line, the value kept in memory";
  EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo) << "the pipe is left as it is";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A file far larger than preferences ever are is not read whole: it is set aside.
TEST_F(PrefsTest, AHugeFileIsSetAsideUnread) {
  const std::string text = "{\"Level1\": 1}" + std::string(Prefs::kMaxFileBytes, ' ');
  Write(file, text);
  Prefs p;
  p.Open(file);
  EXPECT_TRUE(p.values().empty());
  ASSERT_EQ(Logs().errorCount(), 1u);
  EXPECT_NE(Logs().lines().back().text.find("larger than"), std::string::npos) << Logs().lines().back().text;
  EXPECT_EQ(fs::file_size(dir / "prefs.json.corrupt-0"), text.size());
  EXPECT_FALSE(fs::exists(file));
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
