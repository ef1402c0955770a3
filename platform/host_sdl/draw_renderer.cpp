// Drawing the frame's commands.
#include "platform/host_sdl/draw_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/host_sdl/canvas_blend.h"

namespace ss::host {
namespace {

SDL_Color ToSdl(const Color& c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The point at fractions (fx, fy) of a quad given as bottom-left, bottom-right,
// top-right, top-left (fx from left, fy from top); exact for the affine quads
// the engine makes.
DrawVertex At(const DrawVertex v[4], float fx, float fy) {
  const DrawVertex &bl = v[0], &tr = v[2], &tl = v[3];
  return {tl.x + (tr.x - tl.x) * fx + (bl.x - tl.x) * fy, tl.y + (tr.y - tl.y) * fx + (bl.y - tl.y) * fy, fx, fy};
}

float Dist(const DrawVertex& a, const DrawVertex& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// An upright rectangle (no rotation about z): it can be copied as a rectangle,
// which the software renderer does faster and without a seam along the diagonal.
bool Upright(const DrawVertex v[4]) {
  constexpr float e = 0.01f;
  return std::fabs(v[0].y - v[1].y) < e && std::fabs(v[2].y - v[3].y) < e && std::fabs(v[0].x - v[3].x) < e &&
         std::fabs(v[1].x - v[2].x) < e && std::fabs(v[0].u - v[3].u) < 1e-6f && std::fabs(v[1].u - v[2].u) < 1e-6f &&
         std::fabs(v[0].v - v[1].v) < 1e-6f && std::fabs(v[2].v - v[3].v) < 1e-6f;
}

// A rectangle turned by a quarter or half turn: its corners sit on an upright box on
// screen while its picture is turned. SDL's software triangles take such a quad for a
// plain copy and lose the turn, so it is drawn as a turned copy instead.
bool QuarterTurned(const DrawVertex v[4]) {
  constexpr float e = 0.01f;
  auto onBox = [&](float a, float b0, float b1) { return std::fabs(a - b0) < e || std::fabs(a - b1) < e; };
  float xs[2] = {v[0].x, v[0].x}, ys[2] = {v[0].y, v[0].y};
  for (int i = 1; i < 4; ++i) {
    if (std::fabs(v[i].x - xs[0]) >= e) xs[1] = v[i].x;
    if (std::fabs(v[i].y - ys[0]) >= e) ys[1] = v[i].y;
  }
  for (int i = 0; i < 4; ++i)
    if (!onBox(v[i].x, xs[0], xs[1]) || !onBox(v[i].y, ys[0], ys[1])) return false;
  return !Upright(v);
}

}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, const std::filesystem::path& assetsRoot)
    : renderer_(renderer), images_(renderer, assetsRoot / "sprites"), text_(renderer, assetsRoot) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  images_.keepSurfaces = software_;
  text_.keepSurfaces = software_;
}

DrawListRenderer::~DrawListRenderer() {
  for (auto& [k, m] : masks_) {
    SDL_DestroyTexture(m.texture);
    SDL_FreeSurface(m.covered);
  }
  for (auto& [k, sc] : scaled_) {
    if (sc.texture) SDL_DestroyTexture(sc.texture);
    SDL_FreeSurface(sc.surface);
  }
  for (auto& [k, h] : halves_) SDL_FreeSurface(h.surface);
  SDL_FreeSurface(scratch_);
  if (target_) SDL_DestroyTexture(target_);
  if (spareTarget_) SDL_DestroyTexture(spareTarget_);
}

DrawListRenderer::Scaled* DrawListRenderer::ScaledCopy(const std::string& image, const std::string& key,
                                                       const ImageCache::Entry& raster, const CopySpec& spec) {
  // Made ahead on the workers when the scene drew it before, else here; noted
  // either way, so that the next time it is made ahead.
  images_.NoteCopy(image, raster.w, raster.h, spec);
  SDL_Surface* out = images_.TakeCopy(key);
  if (!out) out = MakeCopy(raster.surface, spec);
  if (!out) return nullptr;
  Scaled& made = scaled_[key];
  const size_t bytes = static_cast<size_t>(out->h) * out->pitch;
  made = {nullptr, frame_, kCopyKeep, 0, out, bytes};  // the texture only when SDL must draw it
  copyBytes_ += bytes;
  return &made;
}

SDL_Texture* DrawListRenderer::CardCopy(const DrawCommand& c, const ImageCache::Entry& raster, SDL_Texture* from,
                                       const SDL_Rect& src, SDL_FRect* dst) {
  const float x0 = std::round(dst->x), y0 = std::round(dst->y);
  const int w = static_cast<int>(std::round(dst->x + dst->w) - x0);
  const int h = static_cast<int>(std::round(dst->y + dst->h) - y0);
  if (w <= 0 || h <= 0 || (w == src.w && h == src.h)) return nullptr;  // (already at its own size)
  // Off the screen (a curtain drawn open) it costs the card nothing, and its copy would.
  if (x0 >= viewW_ || y0 >= viewH_ || x0 + w <= 0 || y0 + h <= 0) return nullptr;
  // Untinted and unflipped: the tint and the flip are the draw's, so a pressed button
  // or a mirrored twin shares the copy.
  const std::string key = "G|" + CopyKey(c.image, raster.w, {src, w, h, 0, {255, 255, 255, 255}});
  auto it = scaled_.find(key);
  if (it == scaled_.end()) {
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    // Scaled anew each frame when it changes, or when the copies on show already
    // hold a few screens' worth.
    const size_t budget = kCardCopyScreens * static_cast<size_t>(std::max(viewW_, 1)) * std::max(viewH_, 1) * 4;
    if (!Steady(key) || copyBytes_ + bytes > budget) return nullptr;
    // Each copy makes llvmpipe draw what was queued before it: a few a frame, so that a
    // scene's tenth frame does not make them all (the others wait for the next frames).
    const size_t pixels = static_cast<size_t>(w) * h;
    if (cardCopiesNow_ > 0 &&
        (cardCopiesNow_ >= kCardCopiesAFrame ||
         cardCopyPixelsNow_ + pixels > static_cast<size_t>(viewW_) * viewH_ / 2))
      return nullptr;
    ++cardCopiesNow_;
    cardCopyPixelsNow_ += pixels;
    SDL_Texture* made = NewTarget(w, h);
    if (!made) return nullptr;
    SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);  // only ever drawn 1:1
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, made) != 0) {
      SDL_DestroyTexture(made);
      return nullptr;
    }
    // The raster scaled as the frame would scale it, its alpha kept as it is.
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, from, &src, nullptr);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    it = scaled_.emplace(key, Scaled{made, frame_, kCardCopyKeep, 0, nullptr, bytes}).first;
    copyBytes_ += bytes;
  }
  it->second.lastFrame = frame_;
  *dst = {x0, y0, static_cast<float>(w), static_cast<float>(h)};
  return it->second.texture;
}

size_t DrawListRenderer::cardCopies() const {
  return static_cast<size_t>(
      std::count_if(scaled_.begin(), scaled_.end(), [](const auto& kv) { return kv.first.compare(0, 2, "G|") == 0; }));
}

SDL_Texture* DrawListRenderer::TextureOf(Scaled& copy) {
  if (!copy.texture && copy.surface) copy.texture = SDL_CreateTextureFromSurface(renderer_, copy.surface);
  return copy.texture;
}

SDL_Surface* DrawListRenderer::Canvas() {
  if (!software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
  SDL_Surface* s = canvas_;
  if (!s)
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) s = SDL_GetWindowSurface(window);
  if (!s || !s->pixels || s->w < viewW_ || s->h < viewH_) return nullptr;
  const Uint32 f = s->format->format;
  if (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) return nullptr;
  SDL_Rect view;
  SDL_RenderGetViewport(renderer_, &view);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  if (view.x != 0 || view.y != 0 || sx != 1 || sy != 1 || SDL_RenderIsClipEnabled(renderer_)) return nullptr;
  if (SDL_MUSTLOCK(s)) return nullptr;
  SDL_RenderFlush(renderer_);  // what was queued lands first
  return s;
}

bool DrawListRenderer::BlendOnCanvas(const SDL_Surface* from, const SDL_Rect& src, int x, int y) {
  if (from->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  SDL_Surface* canvas = Canvas();
  if (!canvas) return false;
  // Clipped to the canvas.
  SDL_Rect part = src;
  if (x < 0) part.x -= x, part.w += x, x = 0;
  if (y < 0) part.y -= y, part.h += y, y = 0;
  part.w = std::min(part.w, canvas->w - x);
  part.h = std::min(part.h, canvas->h - y);
  // And to the picture: a turned copy found again may be asked for in a box a pixel
  // larger than the one it was made in (its corners round the same, its edges not).
  part.w = std::min(part.w, from->w - part.x);
  part.h = std::min(part.h, from->h - part.y);
  if (part.w > 0 && part.h > 0)
    BlendCopy(from, part,
              {static_cast<uint8_t*>(canvas->pixels) + static_cast<size_t>(y) * canvas->pitch + static_cast<size_t>(x) * 4,
               canvas->pitch, part.w, part.h});
  return true;
}

// A rectangle of one colour: a copy when opaque, else blended (into the canvas's
// pixels when it can, which is several times faster than SDL's blended fill).
void DrawListRenderer::Fill(const SDL_FRect& r, SDL_Color colour) {
  if (colour.a == 0) return;
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
  if (colour.a == 255) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  if (SDL_Surface* canvas = Canvas()) {
    // Whole pixels as SDL's software fill takes them.
    SDL_Rect at{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                std::max(static_cast<int>(r.h), 1)};
    SDL_Rect all{0, 0, canvas->w, canvas->h}, clip;
    if (SDL_IntersectRect(&at, &all, &clip))
      BlendFill({static_cast<uint8_t*>(canvas->pixels) + static_cast<size_t>(clip.y) * canvas->pitch +
                     static_cast<size_t>(clip.x) * 4,
                 canvas->pitch, clip.w, clip.h},
                colour);
    return;
  }
  SDL_RenderFillRectF(renderer_, &r);
}

bool DrawListRenderer::Changing(const std::string& image, const std::string& key) {
  const bool again = SamePartAsBefore(key);  // the same size and tint as on the frame before
  Miss& m = misses_[image];
  if (m.frame != frame_) {
    m.before = m.frame != 0 && m.frame + 1 == frame_;
    m.frame = frame_;
  }
  return m.before && !again;
}

bool DrawListRenderer::Steady(const std::string& key) {
  Run& r = runs_[key];
  r.frames = r.lastFrame != 0 && r.lastFrame + 1 == frame_ ? r.frames + 1 : 1;
  r.lastFrame = frame_;
  return r.frames >= kSteadyFrames;
}

bool DrawListRenderer::SamePartAsBefore(const std::string& key) {
  uint64_t& k = keyMisses_[key];
  const bool again = k != 0 && k + 1 == frame_;
  k = frame_;
  return again;
}

SDL_Surface* DrawListRenderer::Scratch(int w, int h) {
  if (!scratch_ || scratch_->w < w || scratch_->h < h) {
    if (scratch_) w = std::max(w, scratch_->w), h = std::max(h, scratch_->h);
    SDL_FreeSurface(scratch_);
    scratch_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  return scratch_;
}

// The part `part` (in the scaled picture's own pixels) of the picture scaled to
// w x h and flipped, sampled bilinearly like a whole scaled copy.
const DrawListRenderer::Scaled* DrawListRenderer::ScaledPart(const DrawCommand& c, const ImageCache::Entry& image,
                                                             const SDL_Rect& src, int w, int h, int flip,
                                                             const SDL_Rect& part, const SDL_Point* direct,
                                                             bool blends, bool* drawn) {
  std::string key = "P|" + c.image + "|" + std::to_string(image.w) + "|" + std::to_string(src.x) + "," +
                    std::to_string(src.y) + "," + std::to_string(src.w) + "," + std::to_string(src.h) + "|" +
                    std::to_string(w) + "x" + std::to_string(h) + "|" + std::to_string(flip) + "|" +
                    std::to_string(part.x) + "," + std::to_string(part.y) + "," + std::to_string(part.w) + "," +
                    std::to_string(part.h);
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.lastFrame = frame_;
    return &it->second;
  }
  const SDL_Surface* from = image.surface;
  std::vector<ScaleColumn> columns(static_cast<size_t>(part.w));
  ScaleColumns(src, w, flip, part.x, part.w, columns.data());
  auto scale = [&](SDL_Surface* out, int x, int y0) {  // in bands of rows: up to a screenful
    ImageCache::InBands(part.h, [&](int first, int end) {
      for (int y = first; y < end; ++y)
        ScaleRow(from, src, h, flip, part.y + y, columns.data(), part.w,
                 reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                             static_cast<size_t>(y0 + y) * out->pitch + static_cast<size_t>(x) * 4));
    });
  };
  // Kept only once the same part is asked for on two frames running: a picture that
  // changes size every frame (the photo flying off) and the first frame of any go
  // straight onto the canvas, into no surface or texture made and thrown away.
  if (direct && from->format->format == SDL_PIXELFORMAT_ARGB8888 && !SamePartAsBefore(key))
    if (SDL_Surface* canvas = Canvas();
        canvas && direct->x >= 0 && direct->y >= 0 && direct->x + part.w <= canvas->w && direct->y + part.h <= canvas->h) {
      if (!blends) {
        scale(canvas, direct->x, direct->y);  // opaque: its rows are the canvas's
        *drawn = true;
        return nullptr;
      }
      if (SDL_Surface* scratch = Scratch(part.w, part.h)) {
        scale(scratch, 0, 0);
        BlendOnCanvas(scratch, {0, 0, part.w, part.h}, direct->x, direct->y);
        *drawn = true;
        return nullptr;
      }
    }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, from->format->format);
  if (!out) return nullptr;
  scale(out, 0, 0);
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, out);
  if (!t) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  Scaled& made = scaled_[key];
  made = {t, frame_, 1, 0, out, 0};
  return &made;
}

// The picture to sample a turned sprite from: its raster, or a half (quarter...)
// size copy of it when drawn at half its size or less, so that a small spinning
// particle reads a few pixels, not a big picture's worth.
const SDL_Surface* DrawListRenderer::Sampled(const std::string& image, const SDL_Surface* full, const DrawVertex v[4]) {
  const float du = std::fabs(v[2].u - v[3].u), dv = std::fabs(v[0].v - v[3].v);
  if (du < 1e-4f || dv < 1e-4f) return full;
  const float w = Dist(v[3], v[2]) / du, h = Dist(v[3], v[0]) / dv;  // the whole picture's size as drawn
  const SDL_Surface* from = full;
  for (int level = 1; from->w >= 2 * w && from->h >= 2 * h && from->w >= 8 && from->h >= 8; ++level) {
    const std::string key = image + "|" + std::to_string(full->w) + "x" + std::to_string(full->h) + "|" + std::to_string(level);
    auto it = halves_.find(key);
    if (it == halves_.end()) {
      SDL_Surface* half = HalfSize(from);
      if (!half) break;
      it = halves_.emplace(key, Half{half, frame_}).first;
    }
    it->second.lastFrame = frame_;
    from = it->second.surface;
  }
  return from;
}

// A turned sprite, drawn once into a texture of its screen box with SDL's (slow)
// software triangles and then copied while it keeps its shape; a sprite that
// only moves keeps its copy.
SDL_Texture* DrawListRenderer::TurnedCopy(const DrawCommand& c, SDL_Texture* tex, const DrawVertex v[4], SDL_Rect* at,
                                          const ImageCache::Entry* image, SDL_Color tint, bool* drawn,
                                          SDL_Surface** pixels) {
  *pixels = nullptr;
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
  }
  *at = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
  at->w = static_cast<int>(std::ceil(x1)) - at->x;
  at->h = static_cast<int>(std::ceil(y1)) - at->y;
  if (at->w <= 0 || at->h <= 0 || at->w > 4096 || at->h > 4096) return nullptr;
  int tw = image ? image->w : 0, th = image ? image->h : 0;
  if (!image) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  std::string key = "T|" + c.image + "|" + std::to_string(tw) + "x" + std::to_string(th);
  DrawVertex local[4];
  for (int i = 0; i < 4; ++i) {
    local[i] = {std::round((v[i].x - at->x) * 4) / 4, std::round((v[i].y - at->y) * 4) / 4, v[i].u, v[i].v};
    key += "|" + std::to_string(std::lround(local[i].x * 4)) + "," + std::to_string(std::lround(local[i].y * 4)) + "," +
           std::to_string(std::lround(v[i].u * 1e6f)) + "," + std::to_string(std::lround(v[i].v * 1e6f));
  }
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.lastFrame = frame_;
    return it->second.texture;
  }
  // One that keeps turning (a swaying title, a rocking mascot) gets copies at
  // angle steps of a fifth of a degree, its centre on a whole pixel, kept while it
  // turns back and forth; past their budget it is drawn onto the canvas directly.
  if (image && image->surface && image->surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
      Changing(c.image, key)) {
    constexpr float kStep = 0.2f * 3.14159265f / 180.f;
    const float cx = (v[0].x + v[1].x + v[2].x + v[3].x) / 4, cy = (v[0].y + v[1].y + v[2].y + v[3].y) / 4;
    const float angle = std::atan2(v[2].y - v[3].y, v[2].x - v[3].x);
    const float turn = std::round(angle / kStep) * kStep - angle, cs = std::cos(turn), sn = std::sin(turn);
    Corner q[4];
    for (int i = 0; i < 4; ++i) {
      const float dx = v[i].x - cx, dy = v[i].y - cy;
      q[i] = {std::round(cx) + dx * cs - dy * sn, std::round(cy) + dx * sn + dy * cs, v[i].u, v[i].v};
    }
    float qx0 = q[0].x, qy0 = q[0].y, qx1 = q[0].x, qy1 = q[0].y;
    for (auto& p : q) qx0 = std::min(qx0, p.x), qx1 = std::max(qx1, p.x), qy0 = std::min(qy0, p.y), qy1 = std::max(qy1, p.y);
    SDL_Rect box{static_cast<int>(std::floor(qx0)), static_cast<int>(std::floor(qy0)), 0, 0};
    box.w = static_cast<int>(std::ceil(qx1)) - box.x;
    box.h = static_cast<int>(std::ceil(qy1)) - box.y;
    std::string qkey = "Q|" + c.image + "|" + std::to_string(tw) + "x" + std::to_string(th);
    for (auto& p : q) {
      p.x -= static_cast<float>(box.x), p.y -= static_cast<float>(box.y);
      qkey += "|" + std::to_string(std::lround(p.x * 4)) + "," + std::to_string(std::lround(p.y * 4)) + "," +
              std::to_string(std::lround(p.u * 1e6f)) + "," + std::to_string(std::lround(p.v * 1e6f));
    }
    TurnCount& count = turns_[c.image];
    if (auto it = scaled_.find(qkey); it != scaled_.end()) {
      ++count.hits;
      it->second.lastFrame = frame_;
      *at = box;
      *pixels = it->second.surface;
      return it->second.texture;
    }
    const size_t bytes = static_cast<size_t>(box.w) * box.h * 4;  // twice: the texture and its pixels
    // One a frame (a sprite that also changes shape must not make one every frame),
    // and only while they come back: one that spins round and round is drawn directly.
    if (box.w > 0 && box.h > 0 && turnedBytes_ + 2 * bytes <= turnedBudget_ && madeTurned_ != frame_ &&
        count.made <= 2 * count.hits + 16) {
      madeTurned_ = frame_;
      ++count.made;
      if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        BlendTurned(Sampled(c.image, image->surface, v), q, {255, 255, 255, 255},
                    {static_cast<uint8_t*>(s->pixels), s->pitch, s->w, s->h}, true);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        if (!t) SDL_FreeSurface(s);
        if (t) {
          SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
          scaled_[qkey] = {t, frame_, kTurnedKeep, 2 * bytes, s, 0};
          *pixels = s;
          turnedBytes_ += 2 * bytes;
          *at = box;
          return t;
        }
      }
    }
    if (SDL_Surface* canvas = Canvas()) {
      Corner corners[4];
      for (int i = 0; i < 4; ++i) corners[i] = {v[i].x, v[i].y, v[i].u, v[i].v};
      BlendTurned(Sampled(c.image, image->surface, v), corners, tint,
                  {static_cast<uint8_t*>(canvas->pixels), canvas->pitch, canvas->w, canvas->h});
      *drawn = true;
      return nullptr;
    }
  }
  if (!tex && image) tex = images_.TextureOf(*image);
  if (!tex) return nullptr;
  SDL_Texture* out = NewTarget(at->w, at->h);
  if (!out) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, out);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  // Copied as it is (no blending into the empty picture), so edges keep their alpha.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  DrawCommand white = c;
  white.color = {1, 1, 1, 1};
  DrawQuad(white, tex, local, nullptr);  // no image entry: straight to the triangles
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, previous);
  scaled_[key] = {out, frame_, 1, 0, nullptr, 0};
  return out;
}

// A plain-colour quad at any angle, its edges smooth. Drawing in software, each
// pixel takes the colour by how much of it the quad covers: straight onto the
// canvas, or else into a picture of the quad's box that is then copied. On the GPU,
// through its triangles, with a rim a pixel wide that fades from the colour to clear
// across each edge: the same soft edge.
void DrawListRenderer::FillTurned(const DrawVertex v[4], SDL_Color col) {
  SDL_FPoint corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = {v[i].x, v[i].y};
  if (software_) {
    if (SDL_Surface* canvas = Canvas()) {
      BlendShape(corners, col, {static_cast<uint8_t*>(canvas->pixels), canvas->pitch, canvas->w, canvas->h});
      return;
    }
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int i = 1; i < 4; ++i)
      x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x), y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    // Its box with a pixel for the soft edge, no more of it than the picture shows.
    const SDL_Rect around{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                          static_cast<int>(std::ceil(x1 - std::floor(x0))) + 3,
                          static_cast<int>(std::ceil(y1 - std::floor(y0))) + 3};
    const SDL_Rect shown{0, 0, viewW_, viewH_};
    SDL_Rect box;
    if (!SDL_IntersectRect(&around, &shown, &box)) return;
    SDL_Surface* shape = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shape) return;
    for (auto& p : corners) p.x -= static_cast<float>(box.x), p.y -= static_cast<float>(box.y);
    BlendShape(corners, col, {static_cast<uint8_t*>(shape->pixels), shape->pitch, shape->w, shape->h}, true);
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, shape)) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(renderer_, t, nullptr, &box);
      SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(shape);
    return;
  }
  // The quad from its middle: corner i is mid + si E + ti F (E, F half its sides).
  const float ex = (v[2].x - v[3].x) / 2, ey = (v[2].y - v[3].y) / 2;
  const float fx = (v[0].x - v[3].x) / 2, fy = (v[0].y - v[3].y) / 2;
  const float area = 4 * std::fabs(ex * fy - ey * fx), le = 2 * std::hypot(ex, ey), lf = 2 * std::hypot(fx, fy);
  if (area < 1e-6f || le < 1e-6f || lf < 1e-6f) return;
  const float mx = (v[0].x + v[2].x) / 2, my = (v[0].y + v[2].y) / 2;
  // Across E the quad is area / lf wide, across F area / le. The rim takes half a pixel
  // inside and half outside; one thinner than a pixel is a faint line two pixels wide.
  float alpha = 1;
  auto scales = [&](float width, float* inner, float* outer) {
    if (width >= 1) {
      *inner = (width - 1) / width, *outer = (width + 1) / width;
    } else {
      *inner = 0, *outer = 2 / width;
      alpha *= width;
    }
  };
  float ie, oe, jf, of;
  scales(area / lf, &ie, &oe);
  scales(area / le, &jf, &of);
  const SDL_Color solid{col.r, col.g, col.b, static_cast<Uint8>(std::lround(col.a * alpha))};
  const SDL_Color clear{col.r, col.g, col.b, 0};
  constexpr float side[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};  // bl, br, tr, tl
  SDL_Vertex rim[8];
  for (int i = 0; i < 4; ++i) {
    const float s = side[i][0], t = side[i][1];
    rim[i] = {{mx + s * ie * ex + t * jf * fx, my + s * ie * ey + t * jf * fy}, solid, {0, 0}};
    rim[4 + i] = {{mx + s * oe * ex + t * of * fx, my + s * oe * ey + t * of * fy}, clear, {0, 0}};
  }
  // The middle, then the rim's quad along each edge.
  int indices[30] = {0, 1, 2, 0, 2, 3};
  for (int k = 0; k < 4; ++k) {
    const int a = k, b = (k + 1) % 4;
    const int tri[6] = {a, b, 4 + b, a, 4 + b, 4 + a};
    std::copy(tri, tri + 6, indices + 6 + 6 * k);
  }
  SDL_RenderGeometry(renderer_, nullptr, rim, 8, indices, 30);
}

void DrawListRenderer::DrawQuad(const DrawCommand& c, SDL_Texture* tex, const DrawVertex v[4],
                                const ImageCache::Entry* image) {
  SDL_Color col = ToSdl(c.color);
  if (col.a == 0) return;
  // A picture kept as pixels gets its texture only on the ways SDL draws it.
  auto texture = [&] { return tex ? tex : image ? images_.TextureOf(*image) : nullptr; };
  if (!tex && !image && Upright(v)) {
    float x0 = std::min(v[3].x, v[2].x), x1 = std::max(v[3].x, v[2].x);
    float y0 = std::min(v[3].y, v[0].y), y1 = std::max(v[3].y, v[0].y);
    Fill({x0, y0, x1 - x0, y1 - y0}, col);
    return;
  }
  if (!tex && !image) {  // a plain colour at a turn: a line, a turned bar
    FillTurned(v, col);
    return;
  }
  if (image && image->uniform && Upright(v)) {
    // A picture of one colour is a fill of that colour, tinted.
    float x0 = std::min(v[3].x, v[2].x), x1 = std::max(v[3].x, v[2].x);
    float y0 = std::min(v[3].y, v[0].y), y1 = std::max(v[3].y, v[0].y);
    if (software_) x0 = std::round(x0), x1 = std::round(x1), y0 = std::round(y0), y1 = std::round(y1);
    SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
    if (r.w <= 0 || r.h <= 0) return;
    const uint32_t p = image->colour;
    auto mul = [](uint32_t channel, Uint8 by) { return static_cast<Uint8>((channel * by + 127) / 255); };
    Fill(r, {mul((p >> 16) & 255, col.r), mul((p >> 8) & 255, col.g), mul(p & 255, col.b), mul((p >> 24) & 255, col.a)});
    return;
  }
  if ((tex || image) && Upright(v)) {
    int tw = image ? image->w : 0, th = image ? image->h : 0;
    if (!image) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // Corners may come mirrored (flips, negative scales): sort them, flip the copy.
    float x0 = v[3].x, x1 = v[2].x, y0 = v[3].y, y1 = v[0].y;
    float uL = v[3].u, uR = v[2].u, vT = v[3].v, vB = v[0].v;
    int flip = SDL_FLIP_NONE;
    if (x1 < x0) std::swap(x0, x1), std::swap(uL, uR);
    if (y1 < y0) std::swap(y0, y1), std::swap(vT, vB);
    if (uL > uR) flip |= SDL_FLIP_HORIZONTAL, std::swap(uL, uR);
    if (vT > vB) flip |= SDL_FLIP_VERTICAL, std::swap(vT, vB);
    SDL_Rect src{static_cast<int>(std::lround(uL * tw)), static_cast<int>(std::lround(vT * th)), 0, 0};
    src.w = std::max(1, static_cast<int>(std::lround(uR * tw)) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(vB * th)) - src.y);
    if (software_) {  // it would cut fractions off unevenly; whole pixels keep sizes exact
      x0 = std::round(x0), x1 = std::round(x1), y0 = std::round(y0), y1 = std::round(y1);
    }
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0) return;
    if (software_ && image && image->surface) {
      int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
      SDL_Texture* use = tex;
      Scaled* copied = nullptr;  // the copy drawn, if any (its texture made only when SDL draws it)
      // Mostly off screen (a picture zoomed past the edges): only what shows is scaled.
      SDL_Rect shown{std::max(0, static_cast<int>(-dst.x)), std::max(0, static_cast<int>(-dst.y)), 0, 0};
      shown.w = std::min(w, viewW_ - static_cast<int>(dst.x)) - shown.x;
      shown.h = std::min(h, viewH_ - static_cast<int>(dst.y)) - shown.y;
      if (shown.w <= 0 || shown.h <= 0) return;
      SDL_Color mod = col;  // the tint SDL still multiplies in as it copies
      const SDL_Surface* from = image->surface;  // the pixels of `use`
      const bool sized = w != src.w || h != src.h;
      const bool blends = !(image->opaque && col.a == 255);
      // Only a picture larger than the screen is scaled in part: a smaller one sliding
      // off (a curtain) keeps its whole copy, clipped as it is drawn.
      if (sized && (w > viewW_ || h > viewH_) && static_cast<double>(shown.w) * shown.h < 0.75 * w * h) {
        // Untinted, it may go straight onto the canvas when it changes every frame.
        const SDL_Point at{static_cast<int>(dst.x) + shown.x, static_cast<int>(dst.y) + shown.y};
        const bool white = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
        bool drawn = false;
        const Scaled* part = ScaledPart(c, *image, src, w, h, flip, shown, white ? &at : nullptr, blends, &drawn);
        if (!part) return;
        use = part->texture, from = part->surface;
        dst = {dst.x + shown.x, dst.y + shown.y, static_cast<float>(shown.w), static_cast<float>(shown.h)};
        src = {0, 0, shown.w, shown.h};
      } else if (sized || flip || col.r != 255 || col.g != 255 || col.b != 255 || col.a != 255) {
        // A copy at this size with the tint in it, unless the sprite changes every frame
        // (a pulsing button, a fading puff): then it is scaled and tinted into pixels
        // blended straight onto the canvas instead of into a texture used once.
        const CopySpec spec{src, w, h, flip, col};
        const std::string key = CopyKey(c.image, image->w, spec);
        auto it = scaled_.find(key);
        Scaled* copy = it != scaled_.end() ? &it->second : nullptr;
        if (copy) it->second.lastFrame = frame_;
        if (!copy && Changing(c.image, key) && Canvas()) {
          if (SDL_Surface* scaled = MakeCopy(image->surface, spec)) {
            const int x = static_cast<int>(dst.x) + shown.x, y = static_cast<int>(dst.y) + shown.y;
            if (!blends || !BlendOnCanvas(scaled, shown, x, y)) {
              SDL_SetSurfaceBlendMode(scaled, blends ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
              SDL_Rect part = shown, at{x, y, 0, 0};
              SDL_BlitSurface(scaled, &part, Canvas(), &at);
            }
            SDL_FreeSurface(scaled);
          }
          return;
        }
        if (!copy) copy = ScaledCopy(c.image, key, *image, spec);
        if (!copy) return;
        copied = copy;
        use = nullptr, from = copy->surface;
        src = {0, 0, w, h};
        mod = {255, 255, 255, 255};
      }
      const bool untinted = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
      const bool unscaled = static_cast<int>(dst.w) == src.w && static_cast<int>(dst.h) == src.h;
      // Blended, unscaled and untinted: onto the canvas, faster than SDL blends.
      if (blends && from && untinted && unscaled &&
          BlendOnCanvas(from, src, static_cast<int>(dst.x), static_cast<int>(dst.y)))
        return;
      // An opaque copy goes onto the canvas as SDL would copy its texture there.
      if (!blends && copied && untinted && unscaled)
        if (SDL_Surface* canvas = Canvas()) {
          SDL_SetSurfaceBlendMode(copied->surface, SDL_BLENDMODE_NONE);
          SDL_Rect part = src, at{static_cast<int>(dst.x), static_cast<int>(dst.y), 0, 0};
          SDL_BlitSurface(copied->surface, &part, canvas, &at);
          return;
        }
      // An opaque picture at its own size, untinted, is copied onto it the same way.
      if (!blends && !copied && untinted && unscaled && use == tex && from == image->surface)
        if (SDL_Surface* canvas = Canvas()) {
          SDL_Rect part = src, at{static_cast<int>(dst.x), static_cast<int>(dst.y), 0, 0};
          SDL_BlitSurface(image->surface, &part, canvas, &at);
          return;
        }
      if (copied) use = TextureOf(*copied);
      else if (!use) use = texture();
      if (!use) return;
      // Opaque pictures are copied, not blended: the full-screen background costs a copy.
      SDL_SetTextureBlendMode(use, image->opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(use, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(use, mod.a);
      SDL_RenderCopyF(renderer_, use, &src, &dst);
      SDL_SetTextureColorMod(use, 255, 255, 255);
      SDL_SetTextureAlphaMod(use, 255);
      SDL_SetTextureBlendMode(use, SDL_BLENDMODE_BLEND);
      return;
    }
    tex = texture();
    if (!tex) return;
    if (image)
      if (SDL_Texture* copy = CardCopy(c, *image, tex, src, &dst)) {
        tex = copy;
        src = {0, 0, static_cast<int>(dst.w), static_cast<int>(dst.h)};
      }
    // Opaque pictures are copied, not blended: the card need not read what lies under them.
    const bool copies = image && image->opaque && col.a == 255;
    if (copies) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    if (flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, tex, &src, &dst);
    else SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    if (copies) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return;
  }
  if (software_ && (tex || image) && QuarterTurned(v)) {
    tex = texture();
    if (!tex) return;
    // The picture's own top edge runs from corner 3 to corner 2; its left edge from 3 to 0.
    float w = Dist(v[3], v[2]), h = Dist(v[3], v[0]);
    if (w < 0.5f || h < 0.5f) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float uL = std::min(v[3].u, v[2].u), uR = std::max(v[3].u, v[2].u);
    float vT = std::min(v[3].v, v[0].v), vB = std::max(v[3].v, v[0].v);
    int flip = SDL_FLIP_NONE;
    if (v[3].u > v[2].u) flip |= SDL_FLIP_HORIZONTAL;
    if (v[3].v > v[0].v) flip |= SDL_FLIP_VERTICAL;
    // A mirrored quad (negative scale) is a turn plus a vertical flip.
    float cross = (v[2].x - v[3].x) * (v[0].y - v[3].y) - (v[2].y - v[3].y) * (v[0].x - v[3].x);
    if (cross < 0) flip ^= SDL_FLIP_VERTICAL;
    SDL_Rect src{static_cast<int>(std::lround(uL * tw)), static_cast<int>(std::lround(vT * th)), 0, 0};
    src.w = std::max(1, static_cast<int>(std::lround(uR * tw)) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(vB * th)) - src.y);
    float cx = (v[0].x + v[2].x) / 2, cy = (v[0].y + v[2].y) / 2;
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    double angle = std::atan2(v[2].y - v[3].y, v[2].x - v[3].x) * 180.0 / 3.14159265358979323846;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return;
  }
  if (software_ && image) {
    SDL_Rect at;
    bool drawn = false;
    SDL_Surface* pixels = nullptr;
    SDL_Texture* turned = TurnedCopy(c, tex, v, &at, image, col, &drawn, &pixels);
    if (drawn) return;
    if (turned && pixels && col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255 && BlendOnCanvas(pixels, {0, 0, at.w, at.h}, at.x, at.y))
      return;
    if (turned) {
      SDL_SetTextureColorMod(turned, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(turned, col.a);
      SDL_RenderCopy(renderer_, turned, nullptr, &at);
      SDL_SetTextureColorMod(turned, 255, 255, 255);
      SDL_SetTextureAlphaMod(turned, 255);
      return;
    }
  }
  // SDL's software triangles go wrong when they are large (the texture slides
  // across the far half), so there a big quad is cut into a grid of small ones;
  // the quads are affine, so the cut is exact.
  float extent = std::max({Dist(v[0], v[2]), Dist(v[1], v[3])});
  int n = software_ ? std::clamp(static_cast<int>(std::ceil(extent / 192.f)), 1, 16) : 1;
  grid_.clear();
  gridIndices_.clear();
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float fx = static_cast<float>(i) / n, fy = static_cast<float>(j) / n;  // fy from the top
      DrawVertex p = At(v, fx, fy);
      float u = v[3].u + (v[2].u - v[3].u) * fx + (v[0].u - v[3].u) * fy;
      float t = v[3].v + (v[2].v - v[3].v) * fx + (v[0].v - v[3].v) * fy;
      grid_.push_back({{p.x, p.y}, col, {u, t}});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      int tl = j * (n + 1) + i, tr = tl + 1, bl = tl + n + 1, br = bl + 1;
      gridIndices_.insert(gridIndices_.end(), {bl, br, tr, bl, tr, tl});
    }
  tex = texture();
  if (!tex) return;
  SDL_RenderGeometry(renderer_, tex, grid_.data(), static_cast<int>(grid_.size()), gridIndices_.data(),
                     static_cast<int>(gridIndices_.size()));
}

void DrawListRenderer::DrawText(const DrawCommand& c) {
  // The label's box on screen: its width wraps the lines.
  float boxW = Dist(c.v[3], c.v[2]), boxH = Dist(c.v[3], c.v[0]);
  if (boxW < 1 || boxH < 1) return;
  // Rendered at the height shown (a rotation about x squashes the box).
  float line = c.fontPixels * (c.pixelHeight > 0 ? boxH / c.pixelHeight : 1);
  // Software drawing tints slowly: the text is rendered in its colour instead.
  SDL_Color tint = software_ ? ToSdl(c.color) : SDL_Color{255, 255, 255, 255};
  // Too wide (one long word) or too tall (a long translation): smaller to fit, never stretched.
  TextRenderer::Fitted fit = text_.Fit(c.text, line, c.bold, c.align, static_cast<int>(boxW),
                                       static_cast<int>(boxH), tint);
  const TextRenderer::Rendered& r = fit.r;
  if (!r.texture) return;
  float s = fit.scale;
  float tw = r.w * s / boxW, th = r.h * s / boxH;
  float fx0 = c.align == TextAlign::Left ? 0.f : c.align == TextAlign::Right ? 1.f - tw : (1.f - tw) / 2;
  float fy0 = (1.f - th) / 2;
  DrawVertex q[4] = {At(c.v, fx0, fy0 + th), At(c.v, fx0 + tw, fy0 + th), At(c.v, fx0 + tw, fy0),
                     At(c.v, fx0, fy0)};
  q[0].u = 0, q[0].v = 1, q[1].u = 1, q[1].v = 1, q[2].u = 1, q[2].v = 0, q[3].u = 0, q[3].v = 0;
  if (!software_) {
    DrawQuad(c, r.texture, q);
    return;
  }
  if (r.surface && !Upright(q) && !QuarterTurned(q))
    if (SDL_Surface* canvas = Canvas()) {
      // Turned (the swaying title): SDL's software triangles are far slower than this.
      Corner corners[4];
      for (int i = 0; i < 4; ++i) corners[i] = {q[i].x, q[i].y, q[i].u, q[i].v};
      BlendTurned(r.surface, corners, {255, 255, 255, ToSdl(c.color).a},
                  {static_cast<uint8_t*>(canvas->pixels), canvas->pitch, canvas->w, canvas->h});
      return;
    }
  DrawCommand white = c;
  white.color = {1, 1, 1, c.color.a};
  DrawQuad(white, r.texture, q);
}

void DrawListRenderer::DrawMasked(const DrawCommand& c) {
  if (!c.mask || c.maskWidth <= 0 || c.maskHeight <= 0 ||
      c.mask->size() < static_cast<size_t>(c.maskWidth) * c.maskHeight)
    return;
  int w = ImageCache::Bucket(std::max(c.pixelWidth, 1.f)), h = ImageCache::Bucket(std::max(c.pixelHeight, 1.f));
  MaskLayer& m = masks_[c.maskKey];
  m.lastFrame = frame_;
  bool sizeChanged = !m.covered || m.image != c.image || m.covered->w > w * 1.5f || m.covered->w < w * 0.9f;
  if (sizeChanged) {
    SDL_FreeSurface(m.covered);
    if (m.texture) SDL_DestroyTexture(m.texture);
    m.texture = nullptr;
    m.covered = images_.Rasterise(c.image, w, h);
    m.image = c.image;
    if (!m.covered) return;
    m.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, m.covered->w,
                                  m.covered->h);
    if (!m.texture) return;
    SDL_SetTextureBlendMode(m.texture, SDL_BLENDMODE_BLEND);
    m.version = 0;
  }
  if (!m.texture) return;
  if (m.version != c.maskVersion) {
    // The covered picture with its alpha scaled by the mask, sampled bilinearly.
    void* pixels;
    int pitch;
    if (SDL_LockTexture(m.texture, nullptr, &pixels, &pitch) != 0) return;
    const int cw = m.covered->w, ch = m.covered->h, mw = c.maskWidth, mh = c.maskHeight;
    const uint8_t* mask = c.mask->data();
    SDL_LockSurface(m.covered);
    for (int y = 0; y < ch; ++y) {
      const uint8_t* src = static_cast<const uint8_t*>(m.covered->pixels) + static_cast<size_t>(y) * m.covered->pitch;
      uint8_t* dst = static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
      float my = std::clamp((y + 0.5f) * mh / ch - 0.5f, 0.f, mh - 1.f);
      int y0 = static_cast<int>(my), y1 = std::min(y0 + 1, mh - 1);
      float fy = my - y0;
      for (int x = 0; x < cw; ++x) {
        float mx = std::clamp((x + 0.5f) * mw / cw - 0.5f, 0.f, mw - 1.f);
        int x0 = static_cast<int>(mx), x1 = std::min(x0 + 1, mw - 1);
        float fx = mx - x0;
        float a = (mask[y0 * mw + x0] * (1 - fx) + mask[y0 * mw + x1] * fx) * (1 - fy) +
                  (mask[y1 * mw + x0] * (1 - fx) + mask[y1 * mw + x1] * fx) * fy;
        std::memcpy(dst + x * 4, src + x * 4, 3);
        dst[x * 4 + 3] = static_cast<uint8_t>(src[x * 4 + 3] * a / 255.f + 0.5f);
      }
    }
    SDL_UnlockSurface(m.covered);
    SDL_UnlockTexture(m.texture);
    m.version = c.maskVersion;
  }
  DrawQuad(c, m.texture, c.v);
}

bool DrawListRenderer::CoversScreen(const DrawCommand& c, const DrawList& list) {
  if (c.kind != DrawCommand::Image && c.kind != DrawCommand::Solid) return false;
  if (ToSdl(c.color).a != 255 || !Upright(c.v)) return false;
  float x0 = std::min(c.v[3].x, c.v[2].x), x1 = std::max(c.v[3].x, c.v[2].x);
  float y0 = std::min(c.v[3].y, c.v[0].y), y1 = std::max(c.v[3].y, c.v[0].y);
  if (x0 > 0.01f || y0 > 0.01f || x1 < list.width - 0.01f || y1 < list.height - 0.01f) return false;
  if (c.kind == DrawCommand::Solid) return true;
  const ImageCache::Entry* e = images_.Lookup(c.image, c.pixelWidth, c.pixelHeight);
  return e && e->opaque;
}

void DrawListRenderer::ForgetCopiesOfMemoryImages() {
  if (images_.memoryVersion() == memoryVersionSeen_) return;
  memoryVersionSeen_ = images_.memoryVersion();
  // Every key names its picture; no sprite file's path holds "mem:".
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->first.find("mem:") == std::string::npos) {
      ++it;
      continue;
    }
    turnedBytes_ -= it->second.bytes;
    copyBytes_ -= it->second.copyBytes;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    SDL_FreeSurface(it->second.surface);
    it = scaled_.erase(it);
  }
  for (auto it = halves_.begin(); it != halves_.end();) {
    if (it->first.compare(0, 4, "mem:") != 0) {
      ++it;
      continue;
    }
    SDL_FreeSurface(it->second.surface);
    it = halves_.erase(it);
  }
}

void DrawListRenderer::MakeReady(const DrawList& list) {
  wanted_.clear();
  for (const DrawCommand& c : list.commands)
    if (c.kind == DrawCommand::Image) wanted_.push_back({&c.image, c.pixelWidth, c.pixelHeight});
  images_.Prefetch(wanted_);
}

void DrawListRenderer::Draw(const DrawList& list) {
  ++frame_;
  cardCopiesNow_ = 0;
  cardCopyPixelsNow_ = 0;
  ForgetCopiesOfMemoryImages();
  viewW_ = list.width;
  viewH_ = list.height;
  MakeReady(list);
  // What lies under an opaque picture covering the whole screen (the background,
  // a white-out) never shows: drawing starts there, without clearing first.
  size_t first = list.commands.size();
  while (first > 0 && !CoversScreen(list.commands[first - 1], list)) --first;
  // A photo just drawn of this frame, shown over it: the frame is drawn once, there.
  std::optional<Under> under = std::move(under_);
  under_.reset();
  const size_t standIn = under ? StandsInUpTo(list, *under) : 0;
  if (standIn > first) {
    // (drawing into the texture that holds it, or onto the screen's pixels that do,
    // there is nothing to copy)
    if (under->texture && under->texture != SDL_GetRenderTarget(renderer_))
      DrawUnder(*under, OpaqueBoxFrom(list, standIn));
    first = standIn;
    ++stoodIn_;
  } else if (first > 0) {
    --first;
  } else {
    SDL_Color clear = ToSdl(list.clear);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
  }
  for (size_t i = first; i < list.commands.size(); ++i) {
    const DrawCommand& c = list.commands[i];
    switch (c.kind) {
      case DrawCommand::Image:
        if (const ImageCache::Entry* e = images_.Lookup(c.image, c.pixelWidth, c.pixelHeight))
          DrawQuad(c, e->texture, c.v, e);
        break;
      case DrawCommand::Solid:
        DrawQuad(c, nullptr, c.v);
        break;
      case DrawCommand::Text:
        DrawText(c);
        break;
      case DrawCommand::Masked:
        DrawMasked(c);
        break;
    }
  }
}

void DrawListRenderer::SetScreenSize(int w, int h) {
  images_.SetScreenSize(w, h);
  const size_t screen = static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4;
  copyBudget_ = std::max(kCopyFloor, kCopyScreens * screen);
  turnedBudget_ = std::max(kTurnedFloor, kTurnedScreens * screen);
}

void DrawListRenderer::EndFrame() {
  images_.EndFrame();
  text_.EndFrame();
  const bool copiesOver = copyBytes_ > copyBudget_;  // then unused copies go at once
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    const uint64_t keep = it->second.copyBytes && copiesOver ? 1 : it->second.keep;
    if (frame_ - it->second.lastFrame > keep) {
      turnedBytes_ -= it->second.bytes;
      copyBytes_ -= it->second.copyBytes;
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      SDL_FreeSurface(it->second.surface);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = misses_.begin(); it != misses_.end();) {
    if (frame_ - it->second.frame > 1) it = misses_.erase(it);
    else ++it;
  }
  for (auto it = keyMisses_.begin(); it != keyMisses_.end();) {
    if (frame_ - it->second > 1) it = keyMisses_.erase(it);
    else ++it;
  }
  for (auto it = runs_.begin(); it != runs_.end();) {
    if (frame_ - it->second.lastFrame > 1) it = runs_.erase(it);
    else ++it;
  }
  for (auto it = halves_.begin(); it != halves_.end();) {
    if (frame_ - it->second.lastFrame > 120) {
      SDL_FreeSurface(it->second.surface);
      it = halves_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = masks_.begin(); it != masks_.end();) {
    // The component may be gone; its key is only an address.
    if (frame_ - it->second.lastFrame > 2) {
      SDL_DestroyTexture(it->second.texture);
      SDL_FreeSurface(it->second.covered);
      it = masks_.erase(it);
    } else {
      ++it;
    }
  }
}

void DrawListRenderer::KeepUnder(const std::string& name, const DrawList& list, SDL_Texture* drawn, int x, int y) {
  under_.reset();
  if (!drawn) {
    // RenderToPixels drew it on the screen's own pixels, or else into its target.
    const SDL_Surface* screen = Canvas();
    const bool onScreen = screen && screen->w == list.width && screen->h == list.height;
    if (!onScreen && (!target_ || targetW_ != list.width || targetH_ != list.height)) return;
    drawn = onScreen ? nullptr : target_;
    if (onScreen && (x != 0 || y != 0)) return;
  }
  under_ = Under{name, list, drawn, x, y};
}

SDL_Rect DrawListRenderer::OpaqueBoxFrom(const DrawList& list, size_t from) {
  SDL_Rect best{0, 0, 0, 0};
  for (size_t i = from; i < list.commands.size(); ++i) {
    const DrawCommand& c = list.commands[i];
    if (c.kind != DrawCommand::Image || ToSdl(c.color).a != 255 || !Upright(c.v)) continue;
    const ImageCache::Entry* e = images_.Lookup(c.image, c.pixelWidth, c.pixelHeight);
    if (!e || !e->opaque) continue;
    // Only the pixels whose centres it surely covers.
    const int x0 = static_cast<int>(std::ceil(std::min(c.v[3].x, c.v[2].x)));
    const int x1 = static_cast<int>(std::floor(std::max(c.v[3].x, c.v[2].x)));
    const int y0 = static_cast<int>(std::ceil(std::min(c.v[3].y, c.v[0].y)));
    const int y1 = static_cast<int>(std::floor(std::max(c.v[3].y, c.v[0].y)));
    if (x1 > x0 && y1 > y0 && int64_t(x1 - x0) * (y1 - y0) > int64_t(best.w) * best.h) best = {x0, y0, x1 - x0, y1 - y0};
  }
  return best;
}

void DrawListRenderer::DrawUnder(const Under& under, const SDL_Rect& covered) {
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(under.texture, &mode);
  SDL_SetTextureBlendMode(under.texture, SDL_BLENDMODE_NONE);
  // The picture's own rectangle on the screen, less what an opaque picture drawn
  // over it later covers anyway (a photo over the frame it was taken of).
  const int w = under.list.width, h = under.list.height;
  const SDL_Rect whole{0, 0, w, h};
  const SDL_Rect moved{covered.x - under.x, covered.y - under.y, covered.w, covered.h};
  SDL_Rect hole{0, 0, 0, 0};
  SDL_IntersectRect(&moved, &whole, &hole);
  const SDL_Rect parts[4] = {{0, 0, w, hole.y},
                             {0, hole.y + hole.h, w, h - hole.y - hole.h},
                             {0, hole.y, hole.x, hole.h},
                             {hole.x + hole.w, hole.y, w - hole.x - hole.w, hole.h}};
  for (const SDL_Rect& from : parts) {
    if (from.w <= 0 || from.h <= 0) continue;
    const SDL_Rect to{from.x + under.x, from.y + under.y, from.w, from.h};
    SDL_RenderCopy(renderer_, under.texture, &from, &to);
  }
  SDL_SetTextureBlendMode(under.texture, mode);
}

size_t DrawListRenderer::StandsInUpTo(const DrawList& list, const Under& under) const {
  // (the texture the photo was drawn into is the cache's; it may have let it go)
  if (under.texture && under.texture != target_ && images_.MemoryTexture(under.name) != under.texture) return 0;
  const auto& mine = list.commands;
  const auto& theirs = under.list.commands;
  // A letterboxed screen draws its view's background first, under everything.
  const size_t skip = mine.size() > theirs.size() && (under.x != 0 || under.y != 0) &&
                      mine[0].kind == DrawCommand::Solid ? 1 : 0;
  size_t same = 0;
  for (; same < theirs.size() && skip + same < mine.size(); ++same) {
    DrawCommand moved = theirs[same];
    for (DrawVertex& p : moved.v) {
      p.x += static_cast<float>(under.x);
      p.y += static_cast<float>(under.y);
    }
    if (!SameCommand(moved, mine[skip + same])) break;
  }
  // What the picture drew after that must have left no mark (a closed fader, a
  // curtain drawn open outside the view), or it would show twice.
  const float w = static_cast<float>(under.list.width), h = static_cast<float>(under.list.height);
  for (size_t i = same; i < theirs.size(); ++i) {
    const DrawCommand& c = theirs[i];
    const auto all = [&](auto outside) { return std::all_of(std::begin(c.v), std::end(c.v), outside); };
    const bool unseen = (c.kind != DrawCommand::Masked && ToSdl(c.color).a == 0) ||
                        all([](const DrawVertex& p) { return p.x <= 0; }) ||
                        all([&](const DrawVertex& p) { return p.x >= w; }) ||
                        all([](const DrawVertex& p) { return p.y <= 0; }) ||
                        all([&](const DrawVertex& p) { return p.y >= h; });
    if (!unseen) return 0;
  }
  return same == 0 ? 0 : skip + same;
}

bool DrawListRenderer::RenderToPixels(const DrawList& list, std::vector<uint8_t>* rgba) {
  if (list.width <= 0 || list.height <= 0) return false;
  // Drawing in software, a picture of the screen's size is drawn where the screen's
  // is, with the fast blending there and the copies made for the screen, and read
  // straight off its pixels. The screen's next frame draws over it.
  if (SDL_Surface* screen = Canvas(); screen && screen->w == list.width && screen->h == list.height) {
    Draw(list);
    SDL_RenderFlush(renderer_);
    rgba->resize(static_cast<size_t>(list.width) * list.height * 4);
    ImageCache::InBands(list.height, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                             static_cast<size_t>(y) * screen->pitch);
        uint8_t* to = rgba->data() + static_cast<size_t>(y) * list.width * 4;
        for (int x = 0; x < list.width; ++x, to += 4) {
          const uint32_t p = from[x];  // ARGB8888 or RGB888: the same channels, alpha left out
          to[0] = static_cast<uint8_t>(p >> 16);
          to[1] = static_cast<uint8_t>(p >> 8);
          to[2] = static_cast<uint8_t>(p);
          to[3] = 255;
        }
      }
    });
    return true;
  }
  if (!target_ || targetW_ != list.width || targetH_ != list.height) {
    if (target_) SDL_DestroyTexture(target_);
    target_ = NewTarget(list.width, list.height);
    if (!target_) {
      LogError(std::string("Drawing: cannot make an off-screen target: ") + SDL_GetError());
      return false;
    }
    targetW_ = list.width;
    targetH_ = list.height;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, target_);
  Draw(list);
  rgba->resize(static_cast<size_t>(list.width) * list.height * 4);
  int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(), list.width * 4);
  SDL_SetRenderTarget(renderer_, previous);
  if (rc != 0) {
    LogError(std::string("Drawing: cannot read the picture back: ") + SDL_GetError());
    return false;
  }
  // The picture is opaque: the world covers the whole screen.
  for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  return true;
}

SDL_Texture* DrawListRenderer::NewTarget(int width, int height) {
  return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
}

bool DrawListRenderer::SpareTargetIs(int width, int height) const {
  int w = 0, h = 0;
  return spareTarget_ && SDL_QueryTexture(spareTarget_, nullptr, nullptr, &w, &h) == 0 && w == width && h == height;
}

void DrawListRenderer::MakeSpareTarget(int width, int height) {
  if (width <= 0 || height <= 0 || software_ || SpareTargetIs(width, height)) return;
  if (spareTarget_) SDL_DestroyTexture(spareTarget_);
  spareTarget_ = NewTarget(width, height);
}

SDL_Texture* DrawListRenderer::DrawToNewTexture(const DrawList& list) {
  if (list.width <= 0 || list.height <= 0 || software_) return nullptr;
  SDL_Texture* t = nullptr;
  if (SpareTargetIs(list.width, list.height)) std::swap(t, spareTarget_);
  if (!t) t = NewTarget(list.width, list.height);
  if (!t) {
    LogError(std::string("Drawing: cannot make an off-screen target: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, t);
  Draw(list);
  SDL_SetRenderTarget(renderer_, previous);  // (sends what was drawn on; nothing waits for it)
  return t;
}

bool DrawListRenderer::ReadRows(SDL_Texture* texture, int y0, int y1, std::vector<uint8_t>* rgba) {
  int w = 0, h = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || y0 < 0 || y1 > h || y0 >= y1 ||
      rgba->size() != static_cast<size_t>(w) * h * 4)
    return false;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, texture);
  const SDL_Rect rows{0, y0, w, y1 - y0};
  uint8_t* at = rgba->data() + static_cast<size_t>(y0) * w * 4;
  const int rc = SDL_RenderReadPixels(renderer_, &rows, SDL_PIXELFORMAT_RGBA32, at, w * 4);
  SDL_SetRenderTarget(renderer_, previous);
  if (rc != 0) {
    LogError(std::string("Drawing: cannot read the picture back: ") + SDL_GetError());
    return false;
  }
  for (size_t i = 3; i < static_cast<size_t>(y1 - y0) * w * 4; i += 4) at[i] = 255;
  return true;
}

}  // namespace ss::host
