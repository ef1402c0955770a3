// Blending into the canvas's pixels with SDL's rounding.
#include "platform/host_sdl/canvas_blend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ss::host {
namespace {

// t / 255 rounded down, exact for every t up to 255 * 255.
inline uint32_t Div255(uint32_t t) { return (t + 1 + (t >> 8)) >> 8; }

// Steps by the pitch in bytes, not by the width, since a row in memory may be longer than the
// pixels the area covers.
inline uint32_t* Row(const PixelArea& a, int y) {
  return reinterpret_cast<uint32_t*>(a.pixels + static_cast<size_t>(y) * a.pitch);
}

}  // namespace

// Lays one colour over the whole area. Each channel becomes colour * a / 255 plus what is there *
// (255 - a) / 255, both rounded down. White at alpha 128 over white gives 128 + 127 = 255.
void BlendFill(const PixelArea& to, SDL_Color colour) {
  // SDL premultiplies the colour, then keeps (255 - a) / 255 of what is there.
  const uint32_t a = colour.a, inva = 255 - a;
  const uint32_t pr = colour.r * a / 255, pg = colour.g * a / 255, pb = colour.b * a / 255;
  // A premultiplied channel is at most a, and what is kept of the old one at most 255 - a. Their
  // sum stays within 255, so the packed word can be added whole without a carry into the next
  // channel.
  const uint32_t add = (a << 24) | (pr << 16) | (pg << 8) | pb;
  for (int y = 0; y < to.h; ++y) {
    uint32_t* row = Row(to, y);
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, with each channel widened to 16 bits. A product is at most 255 * 255
    // = 65025, and Div255's sum at most 65025 + 1 + 254 = 65280, so both fit an unsigned lane. The
    // shifts must be logical ones, as the top bit may be set.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i keep = _mm_set1_epi16(static_cast<short>(inva));
    const __m128i plus = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(add)), zero);
    for (; x + 4 <= to.w; x += 4) {
      __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), keep);
      __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), keep);
      lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
      hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                       _mm_packus_epi16(_mm_add_epi16(lo, plus), _mm_add_epi16(hi, plus)));
    }
#endif
    // Takes the last one to three pixels of a row, or the whole row without SSE2. It must round as
    // the vector loop does, or the right edge would show a different shade.
    for (; x < to.w; ++x) {
      const uint32_t d = row[x];
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) out |= Div255(((d >> shift) & 255) * inva) << shift;
      row[x] = out + add;
    }
  }
}

namespace {

// One pixel of SDL's blend: the colour times its alpha, over what keeps 255 - alpha.
inline uint32_t BlendPixel(uint32_t s, uint32_t d) {
  // Takes straight alpha in `s`. 0x80ff0000 over 0xff0000ff has sa 128 and keep 127: alpha 128 +
  // 127, red 128, blue 127, so 0xff80007f. The two parts of a channel add up to at most 255, so
  // nothing carries over.
  const uint32_t sa = s >> 24, keep = 255 - sa;
  return ((sa + Div255((d >> 24) * keep)) << 24) |
         ((Div255(((s >> 16) & 255) * sa) + Div255(((d >> 16) & 255) * keep)) << 16) |
         ((Div255(((s >> 8) & 255) * sa) + Div255(((d >> 8) & 255) * keep)) << 8) |
         (Div255((s & 255) * sa) + Div255((d & 255) * keep));
}

}  // namespace

// Blends unscaled pixels, starting at src.x, src.y, onto the area's top left. The size comes from
// `to`; src.w and src.h are not read, so the caller must make sure that the area's size fits in
// the surface from that start. Both sides hold 32-bit pixels with alpha in the top byte.
void BlendCopy(const SDL_Surface* from, const SDL_Rect& src, const PixelArea& to) {
  const auto* base = static_cast<const uint8_t*>(from->pixels);
  for (int y = 0; y < to.h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(src.y + y) * from->pitch) + src.x;
    uint32_t* out = Row(to, y);
    int x = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u)), zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    // The alpha lane of each pixel's multiplier is 255: its alpha adds as it is.
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto div255 = [&](__m128i t) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8); };
    for (; x + 4 <= to.w; x += 4) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      const __m128i a = _mm_and_si128(s, alpha);
      // The mask has one bit for each of the 16 bytes, so 0xffff means that all four alphas match.
      // Opaque pixels are stored as they are and clear ones skipped, which is what the blend would
      // give for opaque ones and what the last loop does for both.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xffff) {  // all four opaque
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), s);
        continue;
      }
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) continue;  // all four clear
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
      __m128i result[2];
      // Widened to 16 bits, four pixels fill two registers: the low half holds the first two
      // pixels, the high half the other two.
      for (int half = 0; half < 2; ++half) {
        const __m128i s16 = half ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
        const __m128i d16 = half ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
        // Each pixel's alpha in all four of its lanes.
        __m128i a16 = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
        a16 = _mm_shufflehi_epi16(a16, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i keep = _mm_sub_epi16(full, a16);
        // Colour lanes are multiplied by the pixel's alpha, but the alpha lane by 255, and
        // Div255(sa * 255) is sa again. Multiplying alpha by itself would turn 128 into 64 and
        // differ from BlendPixel.
        const __m128i mul = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi16(alphaLane, full), a16), alphaLane);
        result[half] = _mm_add_epi16(div255(_mm_mullo_epi16(s16, mul)), div255(_mm_mullo_epi16(d16, keep)));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(result[0], result[1]));
    }
#endif
    for (; x < to.w; ++x) {
      const uint32_t s = in[x], sa = s >> 24;
      if (sa == 255) out[x] = s;
      else if (sa != 0) out[x] = BlendPixel(s, out[x]);
    }
  }
}

// Multiplies each channel in place by the tint's own, over 255. A tint of 255 leaves a channel
// unchanged, since Div255(s * 255) is s. The colour is not multiplied by alpha here, so the pixels
// stay straight alpha, as BlendCopy expects them.
void Tint(const PixelArea& area, SDL_Color tint) {
  const uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
  for (int y = 0; y < area.h; ++y) {
    uint32_t* row = Row(area, y);
    for (int x = 0; x < area.w; ++x) {
      const uint32_t s = row[x];
      row[x] = (Div255((s >> 24) * ma) << 24) | (Div255(((s >> 16) & 255) * mr) << 16) |
               (Div255(((s >> 8) & 255) * mg) << 8) | Div255((s & 255) * mb);
    }
  }
}

// The length that a pixel one unit wide, centred at distance d from the band's middle line, shares
// with the band. For width 4, d = 0 gives 1, d = 2 gives 2 - 1.5 = 0.5, and d = 2.5 or more gives
// 0. A band thinner than a pixel gives at most its width.
float BandCoverage(float d, float width) {
  const float half = width / 2;
  return std::max(0.f, std::min(d + 0.5f, half) - std::max(d - 0.5f, -half));
}

namespace {

// The pixel centres px + 0.5 of [x0, x1) for which |a (px + 0.5) + b| < reach,
// narrowed into `lo`, `hi` (inclusive).
void Narrow(float a, float b, float reach, int* lo, int* hi) {
  // The row runs along the band, so each pixel has the same distance b: either the range stays as
  // it is, or it becomes empty (hi below lo). This also keeps the division below from a zero.
  if (std::fabs(a) < 1e-6f) {
    if (std::fabs(b) >= reach) *hi = *lo - 1;
    return;
  }
  // Solves for the two ends, which a negative `a` swaps. Rounding goes outwards: a = 1, b = -10,
  // reach = 2.5 gives 7.5 to 12.5, so pixels 7 to 12. An extra pixel at an end costs little, as
  // its coverage comes out as 0.
  float from = (-reach - b) / a, to = (reach - b) / a;
  if (from > to) std::swap(from, to);
  *lo = std::max(*lo, static_cast<int>(std::floor(from - 0.5f)));
  *hi = std::min(*hi, static_cast<int>(std::ceil(to - 0.5f)));
}

}  // namespace

// Fills a parallelogram with smoothed edges. It is treated as two crossing bands, one between each
// pair of opposite edges, and a pixel's coverage is the product of its coverage in both. The shape
// comes from corners 0, 2 and 3; corner 1 counts just for the bounds. With `replace`, touched
// pixels get the unmultiplied colour with the covered alpha instead of a blend.
void BlendShape(const SDL_FPoint corners[4], SDL_Color colour, const PixelArea& to, bool replace) {
  if (colour.a == 0) return;
  const SDL_FPoint &bl = corners[0], &tr = corners[2], &tl = corners[3];
  const float ex = tr.x - tl.x, ey = tr.y - tl.y;  // along the top edge
  const float fx = bl.x - tl.x, fy = bl.y - tl.y;  // down the left edge
  const float area = std::fabs(ex * fy - ey * fx), le = std::hypot(ex, ey), lf = std::hypot(fx, fy);
  // A shape without area has no direction to take a normal from, and the divisions by le and lf
  // need lengths above zero.
  if (area < 1e-6f || le < 1e-6f || lf < 1e-6f) return;
  // Across each pair of opposite edges: the unit normal and the distance between them.
  const float nex = -ey / le, ney = ex / le, across_e = area / le;
  const float nfx = -fy / lf, nfy = fx / lf, across_f = area / lf;
  const float cx = (bl.x + tr.x) / 2, cy = (bl.y + tr.y) / 2;
  float x0 = tl.x, x1 = tl.x, y0 = tl.y, y1 = tl.y;
  for (int i = 0; i < 4; ++i) {
    x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
    y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
  }
  // One pixel wider than the corners on each side, so partly covered edge pixels are included,
  // then cut to the area. A shape wholly outside gives an empty range.
  const int py0 = std::max(0, static_cast<int>(std::floor(y0 - 1))), py1 = std::min(to.h - 1, static_cast<int>(std::ceil(y1 + 1)));
  const int left = std::max(0, static_cast<int>(std::floor(x0 - 1))), right = std::min(to.w - 1, static_cast<int>(std::ceil(x1 + 1)));
  // Beyond half the band plus half a pixel the coverage is 0, so Narrow can leave those pixels out
  // before the costlier loop.
  const float reach_e = across_e / 2 + 0.5f, reach_f = across_f / 2 + 0.5f;
  for (int py = py0; py <= py1; ++py) {
    const float ry = static_cast<float>(py) + 0.5f - cy;
    // Signed distances from the middle lines: d = n.x (px + 0.5 - cx) + n.y ry.
    const float be = ney * ry - nex * cx, bf = nfy * ry - nfx * cx;
    int lo = left, hi = right;
    Narrow(nex, be, reach_e, &lo, &hi);
    Narrow(nfx, bf, reach_f, &lo, &hi);
    uint32_t* row = Row(to, py);
    for (int px = lo; px <= hi; ++px) {
      const float mx = static_cast<float>(px) + 0.5f;
      // For an upright shape from x = 2.5 to 12.5, pixel 2 has its centre 5 from the middle line,
      // and gets 0.5 across. At colour alpha 255 that rounds to an alpha of 128.
      const float cover = BandCoverage(nex * mx + be, across_e) * BandCoverage(nfx * mx + bf, across_f);
      const uint32_t a = static_cast<uint32_t>(std::lround(colour.a * std::min(cover, 1.f)));
      if (a == 0) continue;
      // Pixels with no coverage were passed over above, so even `replace` leaves what lies around
      // the shape as it was.
      if (a == 255 || replace) {
        row[px] = (a << 24) | (static_cast<uint32_t>(colour.r) << 16) | (static_cast<uint32_t>(colour.g) << 8) | colour.b;
        continue;
      }
      // As BlendFill: the colour premultiplied, over what keeps 255 - a.
      const uint32_t keep = 255 - a, d = row[px];
      const uint32_t add = (a << 24) | ((colour.r * a / 255) << 16) | ((colour.g * a / 255) << 8) | (colour.b * a / 255);
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) out |= Div255(((d >> shift) & 255) * keep) << shift;
      row[px] = out + add;
    }
  }
}

// Makes a new surface of half the size, each pixel from a 2 by 2 block. Odd sizes round up: 5
// columns give 3, and the last block repeats the edge column. Returns null when the surface cannot
// be created; otherwise the caller owns it. The source must have 32-bit pixels laid out as
// ARGB8888.
SDL_Surface* HalfSize(const SDL_Surface* from) {
  const int w = (from->w + 1) / 2, h = (from->h + 1) / 2;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  const auto* base = static_cast<const uint8_t*>(from->pixels);
  for (int y = 0; y < h; ++y) {
    const auto* r0 = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(2 * y) * from->pitch);
    const auto* r1 =
        reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(std::min(2 * y + 1, from->h - 1)) * from->pitch);
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch);
    for (int x = 0; x < w; ++x) {
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, from->w - 1);
      const uint32_t p[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
      uint32_t a = 0, r = 0, g = 0, b = 0;
      for (uint32_t q : p) {
        const uint32_t qa = q >> 24;
        // Colours are weighted by their alpha, so the hidden colour of a clear pixel does not
        // darken or tint an edge.
        a += qa, r += ((q >> 16) & 255) * qa, g += ((q >> 8) & 255) * qa, b += (q & 255) * qa;
      }
      // Alpha is the plain mean, rounded; colour is divided by the summed alpha. One opaque red
      // pixel with three clear ones gives alpha 257 / 4 = 64 and red still 255, so 0x40ff0000. A
      // wholly clear block is set to 0, as there is no alpha to divide by.
      row[x] = a == 0 ? 0u : (((a + 2) / 4) << 24) | ((r + a / 2) / a << 16) | ((g + a / 2) / a << 8) | ((b + a / 2) / a);
    }
  }
  return out;
}

// Works out, for n output columns from x0 of a picture drawn w wide, which two source columns to
// mix and in what share (fx, in 256ths). This does not depend on the row, so one table serves each
// ScaleRow call for the picture.
void ScaleColumns(const SDL_Rect& src, int w, int flip, int x0, int n, ScaleColumn* columns) {
  const float sx = static_cast<float>(src.w) / static_cast<float>(w);
  for (int x = 0; x < n; ++x) {
    int dx = x0 + x;
    if (flip & SDL_FLIP_HORIZONTAL) dx = w - 1 - dx;
    // Maps centre to centre. From 4 columns to 8, output 3 lies at 3.5 * 0.5 - 0.5 = 1.25: columns
    // 1 and 2, fx 64. The clamp keeps the outer half pixels on the edge column.
    const float u = std::clamp((static_cast<float>(dx) + 0.5f) * sx - 0.5f, 0.f, static_cast<float>(src.w - 1));
    const int u0 = static_cast<int>(u);
    columns[x] = {src.x + u0, src.x + std::min(u0 + 1, src.w - 1), static_cast<int>((u - static_cast<float>(u0)) * 256)};
  }
}

void ScaleRow(const SDL_Surface* from, const SDL_Rect& src, int h, int flip, int y, const ScaleColumn* columns, int n,
              uint32_t* out) {
  ScaleRow(static_cast<const uint8_t*>(from->pixels), from->pitch, src, h, flip, y, columns, n, out);
}

// Makes one output row by mixing two source rows and then neighbouring columns from the
// ScaleColumns table. `columns` must be made for the same src, and `out` needs room for n pixels.
void ScaleRow(const uint8_t* base, int pitch, const SDL_Rect& src, int h, int flip, int y, const ScaleColumn* columns,
              int n, uint32_t* out) {
  // The range below reads columns[0] and columns[n - 1], which an empty table does not have.
  if (n <= 0) return;
  const float sy = static_cast<float>(src.h) / static_cast<float>(h);
  int dy = y;
  if (flip & SDL_FLIP_VERTICAL) dy = h - 1 - dy;
  const float v = std::clamp((static_cast<float>(dy) + 0.5f) * sy - 0.5f, 0.f, static_cast<float>(src.h - 1));
  const int v0 = static_cast<int>(v);
  const int fy = static_cast<int>((v - static_cast<float>(v0)) * 256);
  const uint8_t* r0 = base + static_cast<size_t>(src.y + v0) * pitch;
  const uint8_t* r1 = base + static_cast<size_t>(src.y + std::min(v0 + 1, src.h - 1)) * pitch;
  // The two rows are mixed first, over the columns the output reads (they run one
  // way or the other, so the ends bound them), then each output pixel mixes two of
  // those: the same sums as mixing its four pixels at once, in far fewer steps, and
  // the first pass runs over plain bytes.
  const int lo = std::min(columns[0].x0, columns[n - 1].x0), hi = std::max(columns[0].x1, columns[n - 1].x1);
  // Kept from call to call so that a row does not allocate, and one for each thread so that rows
  // can be scaled on several at once. It does not shrink; the part used is overwritten below.
  thread_local std::vector<uint16_t> mixed;
  const size_t bytes = static_cast<size_t>(hi - lo + 1) * 4;
  if (mixed.size() < bytes) mixed.resize(bytes);
  uint16_t* m = mixed.data();
  const uint8_t* p0 = r0 + static_cast<size_t>(lo) * 4;
  const uint8_t* p1 = r1 + static_cast<size_t>(lo) * 4;
  const unsigned wy0 = 256 - static_cast<unsigned>(fy), wy1 = static_cast<unsigned>(fy);
  // The weights add up to 256, so the largest value is 255 * 256 = 65280, which fits 16 bits. The
  // division is left to the second pass, so rounding happens once.
  for (size_t i = 0; i < bytes; ++i) m[i] = static_cast<uint16_t>(p0[i] * wy0 + p1[i] * wy1);
  // A pixel's channels in memory order, lowest byte first on this machine.
  constexpr bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
  for (int x = 0; x < n; ++x) {
    const ScaleColumn& c = columns[x];
    const uint16_t* a = m + static_cast<size_t>(c.x0 - lo) * 4;
    const uint16_t* b = m + static_cast<size_t>(c.x1 - lo) * 4;
    const unsigned fx = static_cast<unsigned>(c.fx), wx0 = 256 - fx;
    uint32_t px = 0;
    for (int k = 0; k < 4; ++k) {
      // Both passes together weigh 256 * 256 = 65536, hence the shift by 16; 32768 is the half
      // that rounds to nearest. A full channel gives 65280 * 256 + 32768, which shifts down to
      // 255.
      const unsigned mix = (a[k] * wx0 + b[k] * fx + 32768) >> 16;
      px |= static_cast<uint32_t>(mix) << (little ? 8 * k : 24 - 8 * k);
    }
    out[x] = px;
  }
}

// Draws a picture on a turned or skewed quad by going backwards: each pixel centre is mapped to a
// place in the picture, sampled from four pixels, tinted, then written or blended. Corners 0, 2
// and 3 fix the mapping; corner 1 counts just for the bounds.
void BlendTurned(const SDL_Surface* from, const Corner corners[4], SDL_Color tint, const PixelArea& to, bool replace) {
  const Corner &bl = corners[0], &tr = corners[2], &tl = corners[3];
  const float ex = tr.x - tl.x, ey = tr.y - tl.y;  // along the picture's top edge
  const float fx_ = bl.x - tl.x, fy_ = bl.y - tl.y;  // down its left edge
  const float det = ex * fy_ - ey * fx_;
  if (std::fabs(det) < 1e-3f) return;
  float x0 = tl.x, x1 = tl.x, y0 = tl.y, y1 = tl.y;
  for (int i = 0; i < 4; ++i) {
    x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
    y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
  }
  const int px0 = std::max(0, static_cast<int>(std::floor(x0))), px1 = std::min(to.w, static_cast<int>(std::ceil(x1)));
  const int py0 = std::max(0, static_cast<int>(std::floor(y0))), py1 = std::min(to.h, static_cast<int>(std::ceil(y1)));
  if (px0 >= px1 || py0 >= py1) return;
  // The picture's pixels, as fractions s (across) and t (down) of the quad.
  const float W = static_cast<float>(from->w), H = static_cast<float>(from->h);
  const float du_s = (tr.u - tl.u) * W, du_t = (bl.u - tl.u) * W, dv_s = (tr.v - tl.v) * H, dv_t = (bl.v - tl.v) * H;
  // The inverse of the two edge vectors. For an upright quad 20 wide and 10 high, det is 200,
  // ds_dx is 0.05 and dt_dy is 0.1: one pixel to the right is a twentieth of the way across.
  const float ds_dx = fy_ / det, dt_dx = -ey / det, ds_dy = -fx_ / det, dt_dy = ex / det;
  const auto* base = static_cast<const uint8_t*>(from->pixels);
  const int maxX = from->w - 1, maxY = from->h - 1;
  const uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
  // Fixed point, 16 bits of fraction: s and t across the quad, u and v in the picture.
  auto fixed = [](float f) { return static_cast<int32_t>(std::lround(f * 65536.f)); };
  const int32_t sx = fixed(ds_dx), tx = fixed(dt_dx);
  const int32_t ux = fixed(ds_dx * du_s + dt_dx * du_t), vx = fixed(ds_dx * dv_s + dt_dx * dv_t);
  for (int py = py0; py < py1; ++py) {
    // Each row starts afresh from floats, so the rounding of the fixed-point steps adds up along
    // one row at most.
    const float rx = static_cast<float>(px0) + 0.5f - tl.x, ry = static_cast<float>(py) + 0.5f - tl.y;
    const float s0 = rx * ds_dx + ry * ds_dy, t0 = rx * dt_dx + ry * dt_dy;
    int32_t s = fixed(s0), t = fixed(t0);
    // The half taken off puts whole numbers on the centres of the picture's pixels, as in
    // ScaleColumns.
    int32_t u = fixed(tl.u * W + s0 * du_s + t0 * du_t - 0.5f), v = fixed(tl.v * H + s0 * dv_s + t0 * dv_t - 0.5f);
    uint32_t* row = Row(to, py);
    for (int px = px0; px < px1; ++px, s += sx, t += tx, u += ux, v += vx) {
      // As unsigned, a negative value becomes huge, so one comparison tests both ends of 0 <= s <
      // 1. The bounding box holds pixels outside a turned quad, and this is what leaves them out.
      if (static_cast<uint32_t>(s) >= 65536u || static_cast<uint32_t>(t) >= 65536u) continue;
      // Keeps samples near the border on the edge pixels. The shifted limit must fit 32 signed
      // bits, so a picture's side may be at most 32768 pixels.
      const int32_t uc = std::clamp(u, 0, maxX << 16), vc = std::clamp(v, 0, maxY << 16);
      const int u0 = uc >> 16, v0 = vc >> 16;
      const int u1 = std::min(u0 + 1, maxX), v1 = std::min(v0 + 1, maxY);
      const uint32_t fu = (static_cast<uint32_t>(uc) >> 8) & 255, fv = (static_cast<uint32_t>(vc) >> 8) & 255;
      const auto* r0 = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(v0) * from->pitch);
      const auto* r1 = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(v1) * from->pitch);
      const uint32_t a = r0[u0], b = r0[u1], c = r1[u0], d = r1[u1];
      uint32_t sp = a;
      // Four equal pixels mix to themselves, so flat parts of a picture skip the arithmetic.
      if (!(a == b && a == c && a == d)) {
        if (((a | b | c | d) >> 24) == 0 && !replace) continue;  // wholly clear here
        // Two channels at a time (red and blue, then alpha and green), 8-bit weights.
        auto lerp = [](uint32_t p, uint32_t q, uint32_t f) {
          // The weights add up to 256, so a channel reaches at most 65280 and stays in its own 16
          // bits, without running into the other one sharing the word.
          const uint32_t rb = ((p & 0x00ff00ffu) * (256 - f) + (q & 0x00ff00ffu) * f) >> 8;
          const uint32_t ag = (((p >> 8) & 0x00ff00ffu) * (256 - f) + ((q >> 8) & 0x00ff00ffu) * f) >> 8;
          return (rb & 0x00ff00ffu) | ((ag & 0x00ff00ffu) << 8);
        };
        sp = lerp(lerp(a, b, fu), lerp(c, d, fu), fv);
      }
      const uint32_t sa = Div255((sp >> 24) * ma);
      // With `replace` a clear pixel must still be written, or what was there before would show
      // through.
      if (sa == 0 && !replace) continue;
      uint32_t sr = Div255(((sp >> 16) & 255) * mr), sg = Div255(((sp >> 8) & 255) * mg), sb = Div255((sp & 255) * mb);
      if (replace) {
        row[px] = (sa << 24) | (sr << 16) | (sg << 8) | sb;
        continue;
      }
      if (sa == 255) {
        row[px] = 0xff000000u | (sr << 16) | (sg << 8) | sb;
        continue;
      }
      // SDL blends straight alpha: the colour is multiplied by its alpha first.
      sr = Div255(sr * sa), sg = Div255(sg * sa), sb = Div255(sb * sa);
      const uint32_t dp = row[px], keep = 255 - sa;
      // The same sum as BlendPixel, with the tint already worked in: each channel is at most sa +
      // keep = 255, so none spills into the next.
      row[px] = ((sa + Div255((dp >> 24) * keep)) << 24) | ((sr + Div255(((dp >> 16) & 255) * keep)) << 16) |
                ((sg + Div255(((dp >> 8) & 255) * keep)) << 8) | (sb + Div255((dp & 255) * keep));
    }
  }
}

}  // namespace ss::host
