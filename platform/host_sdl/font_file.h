// Where the game's font comes from: Comic Neue, which Debian ships as
// fonts-comic-neue. The game does not carry a copy of its own; it looks up the
// installed font when it starts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ss::host {

struct FontFile {
  std::filesystem::path path;  // empty: no font at all
  std::string family;          // as the font names itself, when fontconfig found it
  bool substitute = false;     // another family than Comic Neue (it is not installed)
  int index = 0;               // the face inside a collection (.ttc)
};

// A fonts/ folder beside the assets wins (a bundle that brings its own copy);
// then Debian's folder of fonts-comic-neue; then fontconfig, which knows fonts
// installed anywhere else and, without Comic Neue, names its closest font.
FontFile FindFontFile(const std::filesystem::path& assetsRoot, bool bold);

// The folders FindFontFile looks in, in its order, each file once: the text renderer
// takes the first that opens, so a broken copy beside the assets gives way to the
// system's. fontconfig is asked only when none opens (SystemFontBeyond): loading its
// configuration and font list costs milliseconds of every start.
std::vector<FontFile> FontCandidates(const std::filesystem::path& assetsRoot, bool bold);
// fontconfig's Comic Neue (or its closest font), unless it is one of `tried`: empty then.
FontFile SystemFontBeyond(const std::vector<FontFile>& tried, bool bold);

// fontconfig's best scalable match for a family at regular or bold weight; empty where
// the platform has no fontconfig (font_match/).
FontFile MatchFont(const std::string& family, bool bold);

// The fonts for what Comic Neue cannot write (it is Latin only), in the order they
// are tried, and the script HarfBuzz shapes them as (null: any, no shaping rules).
struct FallbackFamily {
  const char* family;
  const char* script;  // ISO 15924, e.g. "Deva"
  const char* files[2];  // regular, bold: the file names a fonts/ folder beside the assets may hold
};
// Debian's Noto: Noto Sans (fonts-noto-core: Cyrillic, Greek, Latin), Noto Sans
// Devanagari (fonts-noto-core) and Noto Sans CJK JP (fonts-noto-cjk; face 0 of its
// collection).
const std::vector<FallbackFamily>& FallbackFamilies();
// Where a fallback family's file is: a fonts/ folder beside the assets (a bundle, or
// a platform without fontconfig, brings its own), else fontconfig's match for it.
FontFile FindFallbackFile(const std::filesystem::path& assetsRoot, const FallbackFamily& family, bool bold);

}  // namespace ss::host
