// Fonts and rendered text.
#include "platform/host_sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/files/regular_file.h"
#include "platform/host_sdl/font_file.h"

namespace ss::host {

namespace {

constexpr size_t kMaxFontFileBytes = size_t(32) << 20;

// The file's bytes when SDL_ttf can open them as a font; else empty, with the reason.
std::string ReadFont(const std::filesystem::path& file, std::string* why) {
  std::string bytes;
  if (ReadRegularFile(file, kMaxFontFileBytes, &bytes, why) != ReadResult::kOk) {
    if (why->empty()) *why = "cannot be read";
    return {};
  }
  if (bytes.empty()) {
    *why = "is empty";
    return {};
  }
  TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 100);
  if (!f) {
    *why = std::string("is not a font SDL_ttf can read (") + TTF_GetError() + ")";
    return {};
  }
  TTF_CloseFont(f);
  return bytes;
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, const std::filesystem::path& assetsRoot) : renderer_(renderer) {
  if (TTF_Init() != 0) {
    LogError(std::string("Text: SDL_ttf cannot start: ") + TTF_GetError());
    return;
  }
  ttfStarted_ = true;
  // The first font file that opens; one that is there but broken is one line, and the
  // next place (the system's fonts in the end) is tried.
  for (int b = 0; b < 2; ++b) {
    std::string broken;
    for (const FontFile& file : FontCandidates(assetsRoot, b == 1)) {
      std::string why;
      fontBytes_[b] = ReadFont(file.path, &why);
      if (fontBytes_[b].empty()) {
        if (broken.empty()) broken = "Text: the font file " + file.path.string() + " " + why;
        continue;
      }
      if (!broken.empty()) LogError(broken + "; using " + file.path.string());
      broken.clear();
      if (file.substitute && b == 1)
        Log("Text: the Comic Neue font is not installed (package fonts-comic-neue); texts are drawn in " +
            (file.family.empty() ? file.path.string() : file.family));
      break;
    }
    if (!broken.empty()) LogError(broken + ", and there is no other");
  }
  if (fontBytes_[0].empty()) fontBytes_[0] = fontBytes_[1];
  if (fontBytes_[1].empty()) fontBytes_[1] = fontBytes_[0];
  if (!hasFont()) {
    LogError("Text: no font found (install the package fonts-comic-neue); texts are not drawn");
    return;
  }
  // A "line" in the scenes is the font's full height (ascent + descent).
  for (int b = 0; b < 2; ++b)
    if (TTF_Font* f = Font(b == 1, 100)) ptPerLinePixel_[b] = 100.f / static_cast<float>(TTF_FontHeight(f));
}

TextRenderer::~TextRenderer() {
  for (auto& [k, e] : texts_) {
    SDL_DestroyTexture(e.r.texture);
    SDL_FreeSurface(e.r.surface);
  }
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextRenderer::Font(bool bold, int pt) {
  auto key = std::make_pair(bold ? 1 : 0, pt);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string& bytes = fontBytes_[bold ? 1 : 0];
  if (bytes.empty()) return nullptr;
  TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pt);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

TextRenderer::Rendered TextRenderer::Get(const std::string& text, float linePixels, bool bold, TextAlign align,
                                         int wrapWidth, SDL_Color tint) {
  ++frame_;
  if (!hasFont() || text.empty() || !(linePixels >= 1)) return {};
  int pt = std::clamp(static_cast<int>(std::lround(linePixels * ptPerLinePixel_[bold ? 1 : 0])), 4, 512);
  std::string key = std::to_string(pt) + (bold ? "b" : "r") + std::to_string(static_cast<int>(align)) + "|" +
                    std::to_string(wrapWidth) + "|" + std::to_string(tint.r) + "," + std::to_string(tint.g) + "," +
                    std::to_string(tint.b) + "|" + text;
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUse = frame_;
    return it->second.r;
  }
  TTF_Font* f = Font(bold, pt);
  if (!f) return {};
  TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_CENTER);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{tint.r, tint.g, tint.b, 255},
                                                  static_cast<Uint32>(std::max(0, wrapWidth)));
  if (!s) return {};
  Rendered r;
  r.texture = SDL_CreateTextureFromSurface(renderer_, s);
  r.w = s->w;
  r.h = s->h;
  if (!r.texture) {
    SDL_FreeSurface(s);
    return {};
  }
  if (keepSurfaces && s->format->format == SDL_PIXELFORMAT_ARGB8888) r.surface = s;
  else SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(r.texture, SDL_ScaleModeLinear);
  texts_[key] = {r, frame_};
  return r;
}

void TextRenderer::EndFrame() {
  // Texts that change every frame (timers, counters) must not pile up.
  if (texts_.size() < 256) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUse > 512) {
      SDL_DestroyTexture(it->second.r.texture);
      SDL_FreeSurface(it->second.r.surface);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ss::host
