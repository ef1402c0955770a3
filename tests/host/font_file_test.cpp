// The game's font is the system's Comic Neue (fonts-comic-neue), not a copy of
// its own: a fonts/ folder beside the assets still wins, and fontconfig finds
// the family, or says it gave a substitute.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/host_sdl/font_file.h"

namespace fs = std::filesystem;

namespace {

TEST(FontFile, AFontsFolderBesideTheAssetsWinsOverTheSystemFont) {
  const fs::path system = ss::host::FindFontFile("/nonexistent/assets", true).path;
  ASSERT_FALSE(system.empty()) << "no Comic Neue on this machine (tools/setup.sh installs fonts-comic-neue)";
  EXPECT_EQ(system.filename(), "ComicNeue-Bold.otf");

  const fs::path dir = fs::temp_directory_path() / ("ss-font-" + std::to_string(::getpid()));
  fs::create_directories(dir / "assets");
  fs::create_directories(dir / "fonts");
  fs::copy_file(system, dir / "fonts" / "ComicNeue-Bold.otf");
  ss::host::FontFile beside = ss::host::FindFontFile(dir / "assets", true);
  EXPECT_EQ(beside.path, dir / "fonts" / "ComicNeue-Bold.otf");
  EXPECT_FALSE(beside.substitute);
  fs::remove_all(dir);
}

TEST(FontFile, FontconfigFindsTheFamilyAndNamesASubstituteAsOne) {
  ss::host::FontFile regular = ss::host::MatchFont("Comic Neue", false);
  ASSERT_FALSE(regular.path.empty());
  EXPECT_FALSE(regular.substitute) << regular.family;
  EXPECT_EQ(regular.family, "Comic Neue");
  EXPECT_NE(regular.path.filename().string().find("Regular"), std::string::npos) << regular.path;
  EXPECT_NE(ss::host::MatchFont("Comic Neue", true).path, regular.path);

  ss::host::FontFile other = ss::host::MatchFont("No Such Family Sugar Spoon", false);
  if (!other.path.empty()) {
    EXPECT_TRUE(other.substitute) << other.family;
  }
}

// The folders are looked in without fontconfig; fontconfig's answer comes after
// them, and not again when it names a file already tried there.
TEST(FontFile, FontconfigIsAskedOnlyBeyondTheFoldersTried) {
  ss::host::FontFile system = ss::host::SystemFontBeyond({}, false);
  ASSERT_FALSE(system.path.empty()) << "no font from fontconfig on this machine";
  // A file the folders gave already is not given again.
  EXPECT_TRUE(ss::host::SystemFontBeyond({system}, false).path.empty());

  const fs::path dir = fs::temp_directory_path() / ("ss-font-beyond-" + std::to_string(::getpid()));
  fs::create_directories(dir / "assets");
  fs::create_directories(dir / "fonts");
  fs::copy_file(system.path, dir / "fonts" / "ComicNeue-Regular.otf");
  std::vector<ss::host::FontFile> folders = ss::host::FontCandidates(dir / "assets", false);
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front().path, dir / "fonts" / "ComicNeue-Regular.otf");
  // Debian's folder is one of the folders: with fonts-comic-neue, fontconfig names
  // a file looked at already.
  if (system.path.parent_path() == "/usr/share/fonts/opentype/comic-neue") {
    EXPECT_TRUE(ss::host::SystemFontBeyond(folders, false).path.empty());
  }
  fs::remove_all(dir);
}

// The fallbacks for other scripts: a fonts/ folder beside the assets first (a bundle
// without fontconfig brings them there), else the system's Noto by fontconfig, its
// Japanese face the first of the CJK collection; never a substitute family.
TEST(FontFile, EachFallbackIsFoundBesideTheAssetsOrFromTheSystem) {
  const fs::path dir = fs::temp_directory_path() / ("ss-fallback-" + std::to_string(::getpid()));
  fs::create_directories(dir / "assets");
  fs::create_directories(dir / "fonts");
  for (const auto& family : ss::host::FallbackFamilies()) {
    ss::host::FontFile system = ss::host::FindFallbackFile(dir / "assets", family, false);
    ASSERT_FALSE(system.path.empty()) << family.family << " (tools/setup.sh installs fonts-noto-core, fonts-noto-cjk)";
    EXPECT_EQ(system.family, family.family);
    EXPECT_EQ(system.path.filename(), family.files[0]);
    EXPECT_EQ(system.index, 0) << family.family;
    fs::copy_file(system.path, dir / "fonts" / family.files[0]);
    EXPECT_EQ(ss::host::FindFallbackFile(dir / "assets", family, false).path, dir / "fonts" / family.files[0]);
  }
  fs::remove_all(dir);
}

}  // namespace
