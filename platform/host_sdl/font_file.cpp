// Finding the game's font file.
#include "platform/host_sdl/font_file.h"

#include <vector>

namespace ss::host {
namespace {

// Lists font files by name in a few folders and turns to MatchFont when those give nothing. For
// the main font, FindFontFile takes the first of FontCandidates, else SystemFontBeyond, which
// accepts a substitute family. For fallback fonts, FindFallbackFile refuses one. An empty path in
// the result means no font was found.
constexpr const char* kFamily = "Comic Neue";

}  // namespace

namespace {

bool SameFile(const std::vector<FontFile>& files, const std::filesystem::path& path) {
  std::error_code ec;
  // Compares the files themselves, not the spelling of their paths, so a fonts/ folder linked to
  // Debian's counts once. An error from equivalent leaves the pair counted as different.
  for (const auto& f : files)
    if (std::filesystem::equivalent(path, f.path, ec)) return true;
  return false;
}

}  // namespace

std::vector<FontFile> FontCandidates(const std::filesystem::path& assetsRoot, bool bold) {
  namespace fs = std::filesystem;
  const char* name = bold ? "ComicNeue-Bold.otf" : "ComicNeue-Regular.otf";
  const std::vector<fs::path> dirs = {assetsRoot.parent_path() / "fonts", assetsRoot / "fonts",
                                      "/usr/share/fonts/opentype/comic-neue"};
  std::vector<FontFile> files;
  std::error_code ec;
  for (auto& d : dirs) {
    FontFile f{d / name, kFamily, false};
    if (fs::is_regular_file(f.path, ec) && !SameFile(files, f.path)) files.push_back(std::move(f));
  }
  return files;
}

FontFile SystemFontBeyond(const std::vector<FontFile>& tried, bool bold) {
  FontFile f = MatchFont(kFamily, bold);
  std::error_code ec;
  // The empty result also covers a match already in `tried`, so the caller does not open the same
  // file again.
  if (f.path.empty() || !std::filesystem::is_regular_file(f.path, ec) || SameFile(tried, f.path)) return {};
  return f;
}

const std::vector<FallbackFamily>& FallbackFamilies() {
  static const std::vector<FallbackFamily> families = {
      {"Noto Sans", nullptr, {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}},
      {"Noto Sans Devanagari", "Deva", {"NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf"}},
      {"Noto Sans CJK JP", nullptr, {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"}}};
  return families;
}

FontFile FindFallbackFile(const std::filesystem::path& assetsRoot, const FallbackFamily& family, bool bold) {
  std::error_code ec;
  for (const auto& dir : {assetsRoot.parent_path() / "fonts", assetsRoot / "fonts"}) {
    const std::filesystem::path file = dir / family.files[bold ? 1 : 0];
    if (std::filesystem::is_regular_file(file, ec)) return {file, family.family, false, 0};
  }
  FontFile found = MatchFont(family.family, bold);
  // A substitute may lack the very script this family is wanted for, so it counts as not found.
  return found.substitute ? FontFile{} : found;
}

FontFile FindFontFile(const std::filesystem::path& assetsRoot, bool bold) {
  auto files = FontCandidates(assetsRoot, bold);
  return files.empty() ? SystemFontBeyond(files, bold) : files.front();
}

}  // namespace ss::host
