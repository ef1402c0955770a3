/*
 * Makes one drawn form of a sprite in a fixed order: the part is scaled into a new surface,
 * mirrored there in place, then tinted. The source is never written. CopyKey puts the same choices
 * into a string, so that copies differing in one of them have different names.
 */
#include "platform/host_sdl/sprite_copy.h"

#include <cstring>
#include <utility>

#include "platform/host_sdl/canvas_blend.h"

namespace ss::host {

std::string CopyKey(const std::string& image, int rasterW, const CopySpec& s) {
  // The tint is packed as one ARGB number: opaque white gives 4294967295.
  const SDL_Color& t = s.tint;
  return image + "|" + std::to_string(rasterW) + "|" + std::to_string(s.src.x) + "," + std::to_string(s.src.y) + "," +
         std::to_string(s.src.w) + "," + std::to_string(s.src.h) + "|" + std::to_string(s.w) + "x" +
         std::to_string(s.h) + "|" + std::to_string(s.flip) + "|" +
         std::to_string((uint32_t(t.a) << 24) | (uint32_t(t.r) << 16) | (uint32_t(t.g) << 8) | t.b);
}

SDL_Surface* MakeCopy(const SDL_Surface* from, const CopySpec& s) {
  // The row copy below computes addresses from src unchecked, so a part reaching outside the
  // raster gives null here; it is not clipped.
  if (s.w <= 0 || s.h <= 0 || s.src.w <= 0 || s.src.h <= 0 || s.src.x < 0 || s.src.y < 0 ||
      s.src.x + s.src.w > from->w || s.src.y + s.src.h > from->h)
    return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  auto* px = static_cast<uint8_t*>(out->pixels);
  const auto* base = static_cast<const uint8_t*>(from->pixels);
  // At equal size no scaling is needed. Rows go one at a time because the two pitches may differ.
  if (s.w == s.src.w && s.h == s.src.h) {
    for (int y = 0; y < s.h; ++y)
      std::memcpy(px + static_cast<size_t>(y) * out->pitch,
                  base + static_cast<size_t>(s.src.y + y) * from->pitch + static_cast<size_t>(s.src.x) * 4,
                  static_cast<size_t>(s.w) * 4);
  } else {
    // SDL's linear stretch, as the software renderer scales: it only reads
    // `from` (a surface without RLE is not locked), so any thread may run it.
    SDL_Rect part = s.src;
    if (SDL_SoftStretchLinear(const_cast<SDL_Surface*>(from), &part, out, nullptr) != 0) {
      SDL_FreeSurface(out);
      return nullptr;
    }
  }
  if (s.flip) {
    auto at = [&](int x, int y) { return reinterpret_cast<uint32_t*>(px + static_cast<size_t>(y) * out->pitch) + x; };
    // Half the width is enough: at w = 5, columns 0 and 1 swap with 4 and 3, and column 2 stays.
    if (s.flip & SDL_FLIP_HORIZONTAL)
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w / 2; ++x) std::swap(*at(x, y), *at(s.w - 1 - x, y));
    if (s.flip & SDL_FLIP_VERTICAL)
      for (int y = 0; y < s.h / 2; ++y)
        for (int x = 0; x < s.w; ++x) std::swap(*at(x, y), *at(x, s.h - 1 - y));
  }
  const SDL_Color& t = s.tint;
  if (t.r != 255 || t.g != 255 || t.b != 255 || t.a != 255) Tint({px, out->pitch, s.w, s.h}, t);
  return out;
}

}  // namespace ss::host
