// Blending straight into the pixels of the software renderer's canvas: a fill of
// one colour at part alpha (the dimmed backdrop under a panel) and a sprite that
// changes every frame (a pulsing button, a fading puff), scaled and tinted on the
// way, without a new texture each frame. The arithmetic is SDL's own (the same
// rounding as its colour-modulated blend), so the pixels match what SDL would draw.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace ss::host {

// A rectangle of 32-bit ARGB8888 pixels (0xAARRGGBB), rows `pitch` bytes apart.
struct PixelArea {
  uint8_t* pixels;
  int pitch;
  int w, h;
};

// Blends `colour` (straight alpha) over every pixel of `to`, as SDL blends a fill.
void BlendFill(const PixelArea& to, SDL_Color colour);

// Blends the picture `src` of `from` (ARGB8888, straight alpha) unscaled onto `to`
// (of src's size), as SDL blends a copy; runs of opaque or clear pixels go
// without arithmetic.
void BlendCopy(const SDL_Surface* from, const SDL_Rect& src, const PixelArea& to);

// Multiplies every pixel of `area` by `tint` (colour and alpha), as SDL modulates a
// copy before blending it: the copy then blends without modulation.
void Tint(const PixelArea& area, SDL_Color tint);

// The picture of `from` (an ARGB8888 surface) mapped onto the parallelogram
// `corners` (screen points bottom-left, bottom-right, top-right, top-left, each with
// its place u, v in the picture from 0 to 1), sampled bilinearly, tinted by `tint`
// and blended into the pixels of `to` (the whole canvas) that it covers, with the
// arithmetic of SDL's colour-modulated blend; with `replace`, the tinted picture
// replaces what is there instead (for a copy of the turned sprite).
struct Corner {
  float x, y, u, v;
};
void BlendTurned(const SDL_Surface* from, const Corner corners[4], SDL_Color tint, const PixelArea& to,
                 bool replace = false);

// A shape of one colour: the parallelogram `corners` (screen points bottom-left,
// bottom-right, top-right, top-left; any turn, mirrored or not), each pixel taking
// the colour by the share of it the shape covers, so that its edges are smooth at
// any angle, blended into `to` with the arithmetic of SDL's blended fill. A shape
// thinner than a pixel (a hairline) shows as a fainter line of one pixel. With
// `replace`, the covered pixels take the colour with the covered share as their
// alpha instead (a picture of the shape, to be blended later).
void BlendShape(const SDL_FPoint corners[4], SDL_Color colour, const PixelArea& to, bool replace = false);

// The share of a pixel centred `d` from a band's middle line, across it, that the
// band of the given width covers (a pixel-wide box filter): 1 well inside, 0 well
// outside, in between along the edges. The soft edge every renderer draws.
float BandCoverage(float d, float width);

// An ARGB8888 surface of half the size (rounded up), each pixel the mean of the
// 2 x 2 it stands for, colours weighted by their alpha. Caller frees.
SDL_Surface* HalfSize(const SDL_Surface* from);

// One row of the scaled picture, bilinear like SDL's linear stretch: the pixels
// x0 .. x0 + n - 1 of row y of `src` scaled to w x h and flipped. `columns` holds
// the columns' source positions, made by ScaleColumns for the same arguments.
struct ScaleColumn {
  int x0, x1, fx;  // source columns and the weight of x1 (0..256)
};
void ScaleColumns(const SDL_Rect& src, int w, int flip, int x0, int n, ScaleColumn* columns);
void ScaleRow(const SDL_Surface* from, const SDL_Rect& src, int h, int flip, int y, const ScaleColumn* columns, int n,
              uint32_t* out);
// The same over plain 32-bit pixels (`pitch` bytes a row), for pictures that are not
// SDL surfaces (the photo, scaled on its writing thread).
void ScaleRow(const uint8_t* pixels, int pitch, const SDL_Rect& src, int h, int flip, int y, const ScaleColumn* columns,
              int n, uint32_t* out);

}  // namespace ss::host
