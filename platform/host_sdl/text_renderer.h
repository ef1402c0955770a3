// TextRenderer: labels drawn with SDL2_ttf in the game's font (Comic Neue, from
// the fonts-comic-neue package; font_file.h says where it is looked for). A text
// Comic Neue cannot write whole (Cyrillic, Devanagari, Japanese) is drawn in the
// first fallback font that has every one of its glyphs (Debian's Noto, read when
// first needed). Texts are rendered white (or in their tint) at the pixel size
// they are shown at; rendered texts are cached until they go unused for a while.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host_sdl/font_file.h"
#include "platform/ui/widgets.h"

namespace ss::host {

class TextRenderer {
 public:
  TextRenderer(SDL_Renderer* renderer, const std::filesystem::path& assetsRoot);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  struct Rendered {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    SDL_Surface* surface = nullptr;  // its pixels (ARGB8888), when keepSurfaces
  };
  // Keeps each text's pixels too, for software drawing that turns it itself.
  bool keepSurfaces = false;
  // `text` with lines `linePixels` high, wrapped at wrapWidth pixels (0: only at
  // newlines), lines aligned as asked. No texture when there is no font.
  // Rendered in `tint` (its alpha unused): a tinted text then needs no tinting
  // when drawn, which SDL's software renderer does slowly.
  Rendered Get(const std::string& text, float linePixels, bool bold, TextAlign align, int wrapWidth,
               SDL_Color tint = {255, 255, 255, 255});
  // `text` fitted into a box of boxW x boxH pixels: wrapped at its width and, when
  // it still does not fit, rendered smaller (a long word, a long translation).
  // `scale` is what the texture is drawn at (at most 1) so that it fits; `shrink`
  // the size shown against the size asked (1: as asked). Cached per text and box.
  struct Fitted {
    Rendered r;
    float scale = 1;
    float shrink = 1;
    bool ownLinesKept = true;  // a text broken into lines by hand (no blank line): none of them wrapped
  };
  Fitted Fit(const std::string& text, float linePixels, bool bold, TextAlign align, int boxW, int boxH,
             SDL_Color tint = {255, 255, 255, 255});
  void EndFrame();
  bool hasFont() const { return !faces_[0].bytes[0].empty() || !faces_[0].bytes[1].empty(); }

  // Which font a text is drawn in, and whether that font has every glyph of it.
  struct FaceChoice {
    std::string file;  // empty: no font
    bool complete = false;
  };
  FaceChoice FaceFor(const std::string& text, bool bold);

 private:
  struct Face {
    std::string bytes[2];  // regular, bold (empty until read, for a fallback)
    FontFile file[2];
    const char* script = nullptr;
    bool read = false;
    float ptPerLinePixel[2] = {0.8f, 0.8f};
  };
  TTF_Font* Font(size_t face, bool bold, int pt);
  bool ReadFace(size_t face);
  // The face that writes a text whole, or kMixed: runs of several (no one has it all).
  static constexpr size_t kMixed = static_cast<size_t>(-1);
  size_t ChooseFace(const std::string& text, bool bold, bool* complete);
  int PointSize(size_t face, bool bold, float linePixels) const;
  TTF_Font* FontFor(Uint32 codePoint, bool bold, float linePixels);  // the first face that has it
  size_t FaceOf(const std::string& text, bool bold);  // chosen once a text (one line when none has it all)
  float WidestLine(const std::string& text, float linePixels, bool bold);  // its own lines, unwrapped
  SDL_Renderer* renderer_;
  std::filesystem::path assetsRoot_;
  std::vector<Face> faces_;  // [0] Comic Neue, then the fallbacks
  std::map<std::tuple<size_t, int, int>, TTF_Font*> fonts_;
  std::map<std::string, size_t> faceOfText_;
  std::map<std::string, float> fitLine_;  // the line height a text fits its box at
  struct Entry {
    Rendered r;
    uint64_t lastUse;
  };
  std::map<std::string, Entry> texts_;
  uint64_t frame_ = 0;
  bool ttfStarted_ = false;
};

}  // namespace ss::host
