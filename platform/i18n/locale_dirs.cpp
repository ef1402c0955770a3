// The catalogs' folders, from the running program's place.
#include "platform/i18n/locale_dirs.h"

#include "platform/files/asset_store.h"

namespace ss::i18n {

std::vector<std::filesystem::path> LocaleDirs(const char* argv0) {
  namespace fs = std::filesystem;
  const fs::path exe = RunningProgram(argv0);
  std::vector<fs::path> dirs;
  if (!exe.empty()) {
    const fs::path dir = exe.parent_path();
    dirs.push_back(dir / "locale");
#ifdef SUGARSPOON_LOCALE_FROM_BIN
    dirs.push_back((dir / SUGARSPOON_LOCALE_FROM_BIN).lexically_normal());  // installed: games/ and share/locale/
#endif
    dirs.push_back((dir / ".." / "locale").lexically_normal());
  }
#ifdef SUGARSPOON_BUILD_LOCALE
  dirs.push_back(SUGARSPOON_BUILD_LOCALE);
#endif
  return dirs;
}

}  // namespace ss::i18n
