// MatchFont through fontconfig: the desktop's own answer to "which file is this
// family?", fonts installed anywhere it looks (~/.local/share/fonts included).
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "platform/host_sdl/font_file.h"

namespace ss::host {
namespace {

// Asks fontconfig for the nearest scalable font and reports whether it is really the family asked
// for. MatchFont loads a configuration of its own, builds a pattern, matches it and copies the
// answer out before freeing everything. SameFamily then decides, ignoring case, whether the answer
// is a substitute.
bool SameFamily(std::string a, std::string b) {
  auto lower = [](std::string& s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  };
  lower(a);
  lower(b);
  return a == b;
}

}  // namespace

FontFile MatchFont(const std::string& family, bool bold) {
  FontFile found;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch, which expects a pattern already completed by
  // the configuration's rules and the defaults.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      // The string belongs to `match`, so it is copied before FcPatternDestroy.
      found.path = reinterpret_cast<const char*>(file);
      if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        found.family = reinterpret_cast<const char*>(name);
      // With no family name returned, found.family stays empty and the font counts as a
      // substitute.
      found.substitute = !SameFamily(found.family, family);
      int index = 0;
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  std::error_code ec;
  if (!found.path.empty() && !std::filesystem::is_regular_file(found.path, ec)) found = {};
  return found;
}

}  // namespace ss::host
