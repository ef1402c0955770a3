// Where the translations' catalogs are: found from the program's own folder, as
// its assets are, so any install prefix works.
#pragma once

#include <filesystem>
#include <vector>

namespace ss::i18n {

// Folders holding <language>/LC_MESSAGES/sugarspoon.mo, in the order they are
// tried: beside the program, the install layout's locale folder (share/locale)
// seen from the program's folder, the build folder's.
std::vector<std::filesystem::path> LocaleDirs(const char* argv0);

}  // namespace ss::i18n
