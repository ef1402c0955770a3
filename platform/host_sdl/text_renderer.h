// TextRenderer: labels drawn with SDL2_ttf in the game's font (Comic Neue, from
// the fonts-comic-neue package; font_file.h says where it is looked for). Texts are
// rendered white (or in their tint) at the pixel size they are shown at;
// rendered texts are cached until they go unused for a while.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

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
  void EndFrame();
  bool hasFont() const { return !fontBytes_[0].empty() || !fontBytes_[1].empty(); }

 private:
  TTF_Font* Font(bool bold, int pt);
  SDL_Renderer* renderer_;
  std::string fontBytes_[2];  // regular, bold
  float ptPerLinePixel_[2] = {0.8f, 0.8f};
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  struct Entry {
    Rendered r;
    uint64_t lastUse;
  };
  std::map<std::string, Entry> texts_;
  uint64_t frame_ = 0;
  bool ttfStarted_ = false;
};

}  // namespace ss::host
