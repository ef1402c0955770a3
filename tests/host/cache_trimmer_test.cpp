// The disk cache kept under its size in the background: the oldest files go
// first, nothing the cache may be writing right now is removed, and nothing that
// is not the cache's own is ever counted or removed.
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
    given = fs::temp_directory_path() / ("sugarspoon_trim_" + std::to_string(::getpid()));
    dir = CacheFolderIn(given);
    fs::remove_all(given);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(given); }
  // A file of `bytes` bytes written `ageMinutes` ago.
  void Make(const fs::path& file, size_t bytes, int ageMinutes) {
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    fs::last_write_time(file, now - std::chrono::minutes(ageMinutes));
  }
  // A picture's pixels as the cache names them: "<16 hex digits>_<W>x<H>.px".
  void MakePixels(char id, size_t bytes, int ageMinutes) { Make(dir / Pixels(id), bytes, ageMinutes); }
  static std::string Pixels(char id) { return std::string(16, id) + "_64x64.px"; }
  std::vector<std::string> Left(const fs::path& folder) const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Left() const { return Left(dir); }
  fs::path given, dir;
  fs::file_time_type now = fs::file_time_type::clock::now();
};

TEST_F(CacheTrimmerTest, OldestFilesGoUntilTheFolderFits) {
  MakePixels('a', 400, 300);
  MakePixels('b', 400, 200);
  MakePixels('c', 400, 100);
  MakePixels('d', 400, 50);
  {
    CacheTrimmer trim(given, 900);  // 1600 bytes: the two oldest go, 800 left
    trim.Wait();
    EXPECT_EQ(trim.TakeNote(), "") << "the folders hold nothing else";
  }
  EXPECT_EQ(Left(), (std::vector<std::string>{Pixels('c'), Pixels('d')}));
  {
    CacheTrimmer trim(given, 800);  // fits already: nothing goes
  }
  EXPECT_EQ(Left(), (std::vector<std::string>{Pixels('c'), Pixels('d')}));
  CacheTrimmer missing(given / "not-there", 0);  // no folder (no cache yet): nothing to do
  missing.Wait();
  EXPECT_EQ(missing.TakeNote(), "");
}

// Written in the last minute: a picture being written aside (its .tmp file) or just
// renamed into place by this run or another game running. Those count towards the
// size but stay, even if the folder is still too large; older ones go instead.
TEST_F(CacheTrimmerTest, FilesWrittenJustNowStayEvenOverTheSize) {
  MakePixels('0', 400, 90);
  MakePixels('1', 400, 120);
  MakePixels('f', 400, 0);
  Make(dir / (Pixels('f') + ".tmp123_456"), 400, 0);
  CacheTrimmer trim(given, 500);
  trim.Wait();
  EXPECT_EQ(Left(), (std::vector<std::string>{Pixels('f'), Pixels('f') + ".tmp123_456"}));
}

// Only what was written before the given moment may go, however far over the size.
TEST_F(CacheTrimmerTest, OnlyFilesOlderThanTheMomentGiven) {
  MakePixels('a', 400, 300);
  MakePixels('b', 400, 200);
  TrimFolder(dir, 0, now - std::chrono::minutes(250));  // only a's is older than that
  EXPECT_EQ(Left(), std::vector<std::string>{Pixels('b')});
  TrimFolder(dir, 0, now);
  EXPECT_TRUE(Left().empty());
}

// SUGARSPOON_IMAGE_CACHE pointed at a folder of videos and a thesis: they are not
// the cache's, so they neither count towards its size nor go, however old and
// large, nor does a link (even one named like a cache file) or what it leads to.
// One line says what else is there.
TEST_F(CacheTrimmerTest, OnlyTheCachesOwnFilesAreCountedOrRemoved) {
  Make(given / "thesis.pdf", 5000, 900);
  fs::create_directories(given / "videos");
  Make(given / "videos" / "holiday.mp4", 5000, 900);
  Make(given / (std::string(16, '9') + "_64x64.px"), 5000, 900);  // named like ours, but beside the cache's folder
  Make(dir / "notes.txt", 5000, 900);
  fs::create_directories(dir / "inner");
  Make(dir / (std::string(16, '7') + "_64x64.PX"), 5000, 900);
  Make(given / "precious.jpg", 5000, 900);
  fs::create_symlink(given / "precious.jpg", dir / Pixels('e'));
  MakePixels('a', 400, 300);
  MakePixels('b', 400, 0);
  Make(dir / "scene_7.Baklava_1_1440x960.wants", 100, 300);
  Make(dir / (std::string(16, 'c') + ".one"), 12, 300);
  CacheTrimmer trim(given, 400);
  trim.Wait();
  EXPECT_EQ(Left(), (std::vector<std::string>{std::string(16, '7') + "_64x64.PX", Pixels('b'), Pixels('e'), "inner",
                                              "notes.txt"}));
  EXPECT_EQ(Left(given), (std::vector<std::string>{std::string(16, '9') + "_64x64.px", "images", "precious.jpg",
                                                   "thesis.pdf", "videos"}));
  EXPECT_EQ(Left(given / "videos"), std::vector<std::string>{"holiday.mp4"});
  EXPECT_EQ(fs::file_size(given / "precious.jpg"), 5000u);
  EXPECT_EQ(trim.TakeNote(), "Image cache: " + given.string() + " holds 4 other files and " + dir.string() +
                                 " 4 other files; the cache keeps to " + dir.string() +
                                 " and removes only its own files there");
  EXPECT_EQ(trim.TakeNote(), "") << "said once";
}

// The cache's folder itself a link: nothing in it is counted or removed.
TEST_F(CacheTrimmerTest, ACacheFolderThatIsALinkIsNotFollowed) {
  const fs::path elsewhere = given / "elsewhere";
  fs::create_directories(elsewhere);
  Make(elsewhere / Pixels('a'), 400, 300);
  fs::remove_all(dir);
  fs::create_directory_symlink(elsewhere, dir);
  TrimFolder(dir, 0, now);
  EXPECT_EQ(Left(elsewhere), std::vector<std::string>{Pixels('a')});
}

TEST(CacheFileName, OnlyTheNamesTheCacheGives) {
  const std::string hex(16, 'a');
  for (const std::string& ours : std::vector<std::string>{hex + "_64x64.px", hex + ".one", "scene_7.Baklava_1_1440x960.wants",
                                  "scene_Demo_300x200.wants", hex + "_1x2.px.tmp123_140245", hex + ".one.tmp9_9"})
    EXPECT_TRUE(IsCacheFileName(ours)) << ours;
  for (const std::string& theirs : std::vector<std::string>{"thesis.pdf", hex + ".px", hex + "_64x64.px.bak", "a" + hex + "_64x64.px", hex.substr(1) + ".one",
        "scene__1x1.wants", "scene_a b_1x1.wants", hex + "_64x64.px.tmp", "." + hex + ".one", ""})
    EXPECT_FALSE(IsCacheFileName(theirs)) << theirs;
}

}  // namespace
}  // namespace ss::host
