// A sprite's copy at exactly the size software drawing puts it on screen, flipped
// and tinted as it is drawn there: copied 1:1 afterwards, several times faster than
// SDL scales and tints it each frame. Made on the game's thread when a frame first
// needs it, or on the image cache's workers ahead of a scene that needed it before;
// both ways give the same pixels.
#pragma once

#include <SDL.h>

#include <string>

namespace ss::host {

struct CopySpec {
  SDL_Rect src;  // the part of the raster drawn
  int w, h;      // the size it is drawn at
  int flip;      // SDL_RendererFlip bits
  SDL_Color tint;
};

// Names a copy of `image` from its raster `rasterW` pixels wide.
std::string CopyKey(const std::string& image, int rasterW, const CopySpec& spec);

// The copy of `from` (ARGB8888): the part src scaled bilinearly to w x h, flipped,
// the tint multiplied in. Reads `from`'s pixels only (safe on any thread while no
// one writes them). Null when out of memory; the caller frees it.
SDL_Surface* MakeCopy(const SDL_Surface* from, const CopySpec& spec);

}  // namespace ss::host
