// MatchFont where the platform has no fontconfig: only the font files
// FindFontFile looks for by name are found.
#include "platform/host_sdl/font_file.h"

namespace ss::host {

FontFile MatchFont(const std::string&, bool) { return {}; }

}  // namespace ss::host
