// The disk cache kept under its size in the background: the oldest files go
// first, and nothing the cache may be writing right now is removed.
#include "platform/host_sdl/cache_trimmer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace ss::host {
namespace {

namespace fs = std::filesystem;

class CacheTrimmerTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sugarspoon_trim_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "inner");
  }
  void TearDown() override { fs::remove_all(dir); }
  // A file of `bytes` bytes written `ageMinutes` ago.
  void Make(const std::string& name, size_t bytes, int ageMinutes) {
    std::ofstream(dir / name, std::ios::binary) << std::string(bytes, 'x');
    fs::last_write_time(dir / name, now - std::chrono::minutes(ageMinutes));
  }
  std::vector<std::string> Left() {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir;
  fs::file_time_type now = fs::file_time_type::clock::now();
};

TEST_F(CacheTrimmerTest, OldestFilesGoUntilTheFolderFits) {
  Make("a.px", 400, 300);
  Make("b.px", 400, 200);
  Make("c.px", 400, 100);
  Make("d.px", 400, 50);
  {
    CacheTrimmer trim(dir, 900);  // 1600 bytes: the two oldest go, 800 left
    trim.Wait();
  }
  EXPECT_EQ(Left(), (std::vector<std::string>{"c.px", "d.px", "inner"}));
  {
    CacheTrimmer trim(dir, 800);  // fits already: nothing goes
  }
  EXPECT_EQ(Left(), (std::vector<std::string>{"c.px", "d.px", "inner"}));
  CacheTrimmer missing(dir / "not-there", 0);  // no folder (no cache yet): nothing to do
  missing.Wait();
}

// Written in the last minute: a picture being written aside (its .tmp file) or just
// renamed into place by this run or another game running. Those count towards the
// size but stay, even if the folder is still too large; older ones go instead.
TEST_F(CacheTrimmerTest, FilesWrittenJustNowStayEvenOverTheSize) {
  Make("old.px", 400, 90);
  Make("older.px", 400, 120);
  Make("fresh.px", 400, 0);
  Make("fresh.px.tmp123_456", 400, 0);
  CacheTrimmer trim(dir, 500);
  trim.Wait();
  EXPECT_EQ(Left(), (std::vector<std::string>{"fresh.px", "fresh.px.tmp123_456", "inner"}));
}

// Only what was written before the given moment may go, however far over the size.
TEST_F(CacheTrimmerTest, OnlyFilesOlderThanTheMomentGiven) {
  Make("a.px", 400, 300);
  Make("b.px", 400, 200);
  TrimFolder(dir, 0, now - std::chrono::minutes(250));  // only a.px is older than that
  EXPECT_EQ(Left(), (std::vector<std::string>{"b.px", "inner"}));
  TrimFolder(dir, 0, now);
  EXPECT_EQ(Left(), (std::vector<std::string>{"inner"}));
}

}  // namespace
}  // namespace ss::host
