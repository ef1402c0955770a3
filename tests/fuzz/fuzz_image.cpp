// Fuzz target: the sprite decoder (SVG rasterised by SDL_image's nanosvg, PNG and
// JPEG at their own size). The first byte chooses SVG or not; whatever the rest,
// it gives an RGBA surface or a reason, and never crashes.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host_sdl/image_cache.h"

// SDL keeps its error text in a buffer made once per thread, on the first error:
// made here, before any input, so that it is not taken for a leak of the first bad image.
static const bool kErrorBufferMade = SDL_SetError("none") < 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)kErrorBufferMade;
  if (size == 0) return 0;
  const bool vector = data[0] & 1;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string why;
  SDL_Surface* s = ss::host::ImageCache::Decode(bytes, vector, 48, 32, &why);
  if (!s) {
    if (why.empty()) {
      std::fprintf(stderr, "an image was refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  if (s->format->format != SDL_PIXELFORMAT_RGBA32 || s->w < 1 || s->h < 1) {
    std::fprintf(stderr, "a decoded image is not RGBA of a size\n");
    std::abort();
  }
  SDL_FreeSurface(s);
  return 0;
}
