// sugarspoon_imgdiff: how far two pictures of the same size differ.
//   sugarspoon_imgdiff A.png B.png
// Prints the largest difference of any channel (0-255), the mean absolute
// difference over all channels, and the share of pixels where some channel
// differs by more than 8 (rasteriser rounding stays below that); then the same
// largest difference and share when each pixel may match any pixel of the other
// picture within one pixel of it, both ways ("shifted"): an edge placed a pixel
// over by another rounding of where it lies counts in the first figures only.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int PixelDifference(const Uint8* p, const Uint8* q) {
  int worst = 0;
  for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[c] - q[c]));
  return worst;
}

// The largest, over A's pixels, of the smallest difference to a pixel of B
// within one pixel of it; `over` counts the pixels where that is above 8.
int NearestDifference(const SDL_Surface* a, const SDL_Surface* b, long* over) {
  int largest = 0;
  for (int y = 0; y < a->h; ++y) {
    const Uint8* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    for (int x = 0; x < a->w; ++x) {
      int best = 255;
      for (int dy = -1; dy <= 1 && best > 0; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= b->h) continue;
        const Uint8* pb = static_cast<const Uint8*>(b->pixels) + yy * b->pitch;
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx;
          if (xx >= 0 && xx < b->w) best = std::min(best, PixelDifference(pa + x * 4, pb + xx * 4));
        }
      }
      largest = std::max(largest, best);
      if (best > 8) ++*over;
    }
  }
  return largest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sugarspoon_imgdiff A.png B.png\n");
    return 2;
  }
  SDL_Surface* a0 = IMG_Load(argv[1]);
  SDL_Surface* b0 = IMG_Load(argv[2]);
  if (!a0 || !b0) {
    std::fprintf(stderr, "cannot read: %s\n", IMG_GetError());
    return 1;
  }
  SDL_Surface* a = SDL_ConvertSurfaceFormat(a0, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* b = SDL_ConvertSurfaceFormat(b0, SDL_PIXELFORMAT_RGBA32, 0);
  if (a->w != b->w || a->h != b->h) {
    std::printf("size differs: %dx%d against %dx%d\n", a->w, a->h, b->w, b->h);
    return 1;
  }
  int maxDiff = 0;
  double sum = 0;
  long over = 0;
  for (int y = 0; y < a->h; ++y) {
    const Uint8* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    const Uint8* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        int d = std::abs(pa[x * 4 + c] - pb[x * 4 + c]);
        sum += d;
        if (d > worst) worst = d;
      }
      if (worst > maxDiff) maxDiff = worst;
      if (worst > 8) ++over;
    }
  }
  long overAB = 0, overBA = 0;
  const int shifted = std::max(NearestDifference(a, b, &overAB), NearestDifference(b, a, &overBA));
  const double pixels = double(a->w) * a->h;
  std::printf("max %d\tmean %.4f\tover8 %.4f%%\tshifted max %d\tover8 %.4f%%\n", maxDiff, sum / (pixels * 3),
              100.0 * over / pixels, shifted, 100.0 * std::max(overAB, overBA) / pixels);
  return 0;
}
