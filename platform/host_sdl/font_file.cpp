// Finding the game's font file.
#include "platform/host_sdl/font_file.h"

#include <vector>

namespace ss::host {
namespace {

constexpr const char* kFamily = "Comic Neue";

}  // namespace

FontFile FindFontFile(const std::filesystem::path& assetsRoot, bool bold) {
  namespace fs = std::filesystem;
  const char* name = bold ? "ComicNeue-Bold.otf" : "ComicNeue-Regular.otf";
  const std::vector<fs::path> dirs = {assetsRoot.parent_path() / "fonts", assetsRoot / "fonts",
                                      "/usr/share/fonts/opentype/comic-neue"};
  std::error_code ec;
  for (auto& d : dirs)
    if (fs::is_regular_file(d / name, ec)) return {d / name, kFamily, false};
  return MatchFont(kFamily, bold);
}

}  // namespace ss::host
