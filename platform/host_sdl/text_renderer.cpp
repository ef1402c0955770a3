// Fonts and rendered text.
#include "platform/host_sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/files/regular_file.h"
#include "platform/host_sdl/font_file.h"
#include "platform/host_sdl/mixed_text.h"

namespace ss::host {

namespace {

// 32 MiB, which also keeps the sizes well inside the int that SDL_RWFromConstMem takes.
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
  // A trial opening, closed again below; the 1 makes SDL_ttf close the stream itself, while the
  // bytes stay ours to return.
  TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 100);
  if (!f) {
    *why = std::string("is not a font SDL_ttf can read (") + TTF_GetError() + ")";
    return {};
  }
  TTF_CloseFont(f);
  return bytes;
}

// The code points of a UTF-8 text that need a glyph (not spaces or line ends);
// a broken byte is U+FFFD, which no font of the game has.
std::vector<Uint32> CodePoints(const std::string& text) {
  std::vector<Uint32> out;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits tell how many bytes follow, -1 for a byte that cannot start a
    // character. C3 A9 gives extra 1 and cp 3, then (3 << 6) | 29 hex = E9 hex, the letter é.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    Uint32 cp = extra == 0 ? c : extra == 1 ? c & 0x1f : extra == 2 ? c & 0x0f : c & 0x07;
    bool ok = extra >= 0 && i + extra < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto n = static_cast<unsigned char>(text[i + k]);
      ok = (n >> 6) == 2;
      cp = (cp << 6) | (n & 0x3f);
    }
    // After a broken sequence just its first byte is skipped, so a good character right behind it
    // is still read.
    if (!ok) {
      cp = 0xfffd;
      extra = 0;
    }
    i += extra + 1;
    if (cp != ' ' && cp != '\n' && cp != '\r' && cp != '\t') out.push_back(cp);
  }
  return out;
}

// Lines broken by hand (a speech bubble), not paragraphs that wrap (a blank line between).
bool OwnLines(const std::string& text) {
  return text.find('\n') != std::string::npos && text.find("\n\n") == std::string::npos;
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, const std::filesystem::path& assetsRoot)
    : renderer_(renderer), assetsRoot_(assetsRoot) {
  faces_.resize(1 + FallbackFamilies().size());
  // Face 0 has no entry in FallbackFamilies (face i belongs to entry i - 1); marked as read, it
  // never reaches that lookup in ReadFace.
  faces_[0].read = true;
  for (size_t i = 1; i < faces_.size(); ++i) faces_[i].script = FallbackFamilies()[i - 1].script;
  if (TTF_Init() != 0) {
    LogError(std::string("Text: SDL_ttf cannot start: ") + TTF_GetError());
    return;
  }
  ttfStarted_ = true;
  // The first font file that opens; one that is there but broken is one line, and the
  // next place (the system's fonts in the end) is tried.
  for (int b = 0; b < 2; ++b) {
    std::string broken;
    std::vector<FontFile> files = FontCandidates(assetsRoot, b == 1);
    bool askedSystem = false;
    // The second condition lets i go one past the folders' files once, so that the system's font
    // can be added there and tried like the others.
    for (size_t i = 0; i < files.size() || !askedSystem; ++i) {
      // The folders first; fontconfig only once none of them opened.
      if (i == files.size()) {
        askedSystem = true;
        FontFile system = SystemFontBeyond(files, b == 1);
        if (system.path.empty()) break;
        files.push_back(std::move(system));
      }
      // Taken after the push_back above, which may move the vector's elements.
      const FontFile& file = files[i];
      std::string why;
      faces_[0].bytes[b] = ReadFont(file.path, &why);
      faces_[0].file[b] = file;
      // The reason kept is that of the first broken file; it is logged once it is known what
      // replaces it, or that nothing does.
      if (faces_[0].bytes[b].empty()) {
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
  Face& main = faces_[0];
  // A missing weight borrows the other one, with its file record, since Font needs the index
  // stored there. With both missing, both stay empty and hasFont is false.
  if (main.bytes[0].empty()) main.bytes[0] = main.bytes[1], main.file[0] = main.file[1];
  if (main.bytes[1].empty()) main.bytes[1] = main.bytes[0], main.file[1] = main.file[0];
  if (!hasFont()) {
    LogError("Text: no font found (install the package fonts-comic-neue); texts are not drawn");
    return;
  }
  // A "line" in the scenes is the font's full height (ascent + descent).
  for (int b = 0; b < 2; ++b)
    if (TTF_Font* f = Font(0, b == 1, 100)) main.ptPerLinePixel[b] = 100.f / static_cast<float>(TTF_FontHeight(f));
}

// Must run while the SDL renderer still exists, because destroying a renderer frees its textures
// too. Fonts are closed before TTF_Quit, and before faces_, whose bytes they read, is destroyed.
TextRenderer::~TextRenderer() {
  for (auto& [k, e] : texts_) {
    SDL_DestroyTexture(e.r.texture);
    SDL_FreeSurface(e.r.surface);
  }
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

// Opens a font once per face, weight and size. The font reads straight from the bytes in faces_
// without a copy, so those strings must not change or move while it is open.
TTF_Font* TextRenderer::Font(size_t face, bool bold, int pt) {
  auto key = std::make_tuple(face, bold ? 1 : 0, pt);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const Face& f = faces_[face];
  const std::string& bytes = f.bytes[bold ? 1 : 0];
  // Not remembered in fonts_, so a fallback asked for before ReadFace has loaded it can still be
  // opened later. A failed opening below is remembered, as null.
  if (bytes.empty()) return nullptr;
  TTF_Font* font = TTF_OpenFontIndexRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pt,
                                       f.file[bold ? 1 : 0].index);
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (f.script) TTF_SetFontScriptName(font, f.script);
  }
  fonts_[key] = font;
  return font;
}

bool TextRenderer::ReadFace(size_t face) {
  Face& f = faces_[face];
  if (f.read) return !f.bytes[0].empty();
  // Set before the search, so a family that is not installed is looked for once. Later calls
  // answer from bytes[0], which is enough because the weights stand in for each other below.
  f.read = true;
  const FallbackFamily& family = FallbackFamilies()[face - 1];
  for (int b = 0; b < 2; ++b) {
    FontFile file = FindFallbackFile(assetsRoot_, family, b == 1);
    if (file.path.empty()) continue;
    std::string why;
    f.bytes[b] = ReadFont(file.path, &why);
    if (f.bytes[b].empty()) LogError("Text: the font file " + file.path.string() + " " + why);
    else f.file[b] = file;
  }
  if (f.bytes[0].empty()) f.bytes[0] = f.bytes[1], f.file[0] = f.file[1];
  if (f.bytes[1].empty()) f.bytes[1] = f.bytes[0], f.file[1] = f.file[0];
  if (f.bytes[0].empty()) return false;
  for (int b = 0; b < 2; ++b)
    if (TTF_Font* font = Font(face, b == 1, 100))
      f.ptPerLinePixel[b] = 100.f / static_cast<float>(TTF_FontHeight(font));
  return true;
}

// Tries the main face first and reads fallbacks one by one, stopping at the first that has all the
// letters; a text the main font can write therefore loads no fallback. When some letter is in no
// face, the result is face 0 with *complete false.
size_t TextRenderer::ChooseFace(const std::string& text, bool bold, bool* complete) {
  const std::vector<Uint32> points = CodePoints(text);
  auto covers = [&](size_t face) {
    TTF_Font* f = Font(face, bold, 100);
    if (!f) return false;
    for (Uint32 cp : points)
      if (!TTF_GlyphIsProvided32(f, cp)) return false;
    return true;
  };
  *complete = true;
  if (covers(0)) return 0;
  for (size_t face = 1; face < faces_.size(); ++face)
    if (ReadFace(face) && covers(face)) return face;
  // No one font has it all: runs of several, when every letter is in one of them.
  *complete = std::all_of(points.begin(), points.end(), [&](Uint32 cp) {
    // The loop above has tried to read all the fallbacks by now, so Font finds whichever of them
    // exist.
    for (size_t face = 0; face < faces_.size(); ++face)
      if (TTF_Font* f = Font(face, bold, 100); f && TTF_GlyphIsProvided32(f, cp)) return true;
    return false;
  });
  return *complete ? kMixed : 0;
}

// Turns a line height into points by the face's own ratio: a font 125 pixels high at 100 points
// has 0.8, so a 40 pixel line asks for 32 points. The result is held between 4 and 512.
int TextRenderer::PointSize(size_t face, bool bold, float linePixels) const {
  return std::clamp(static_cast<int>(std::lround(linePixels * faces_[face].ptPerLinePixel[bold ? 1 : 0])), 4, 512);
}

// Each face is sized by its own ratio, so letters from different fonts in one text get about the
// same line height. Null when no loaded face has the letter.
TTF_Font* TextRenderer::FontFor(Uint32 codePoint, bool bold, float linePixels) {
  for (size_t face = 0; face < faces_.size(); ++face) {
    TTF_Font* f = Font(face, bold, PointSize(face, bold, linePixels));
    if (f && TTF_GlyphIsProvided32(f, codePoint)) return f;
  }
  return nullptr;
}

TextRenderer::FaceChoice TextRenderer::FaceFor(const std::string& text, bool bold) {
  if (!hasFont()) return {};
  FaceChoice choice;
  size_t face = ChooseFace(text, bold, &choice.complete);
  if (face == kMixed) {
    // Lists the loaded faces, not just those this text takes letters from.
    for (size_t f = 0; f < faces_.size(); ++f)
      if (!faces_[f].bytes[bold ? 1 : 0].empty()) choice.file += (f ? " + " : "") + faces_[f].file[bold ? 1 : 0].path.string();
    return choice;
  }
  choice.file = faces_[face].file[bold ? 1 : 0].path.string();
  return choice;
}

// Looks the text up by its full appearance and renders it on a miss. The cache owns the texture
// and surface returned: callers must not free them, nor keep them past an EndFrame, which may drop
// them.
TextRenderer::Rendered TextRenderer::Get(const std::string& text, float linePixels, bool bold, TextAlign align,
                                         int wrapWidth, SDL_Color tint) {
  // Counts calls of Get, not frames; lastUse and the age limit in EndFrame are in this unit.
  ++frame_;
  // Written as a negation so that a NaN height is refused too.
  if (!hasFont() || text.empty() || !(linePixels >= 1)) return {};
  const size_t face = FaceOf(text, bold);
  // For a mixed text this size serves the key alone; FontFor works out the real size letter by
  // letter.
  const int pt = PointSize(face == kMixed ? 0 : face, bold, linePixels);
  // Keyed by point size, not by line height: at a ratio of 0.8, lines of 40 and 40.4 pixels both
  // give 32 and share one picture. The text comes last, as it may itself contain the separators.
  std::string key = std::to_string(face) + "f" + std::to_string(pt) + (bold ? "b" : "r") + std::to_string(static_cast<int>(align)) + "|" +
                    std::to_string(wrapWidth) + "|" + std::to_string(tint.r) + "," + std::to_string(tint.g) + "," +
                    std::to_string(tint.b) + "|" + text;
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUse = frame_;
    return it->second.r;
  }
  SDL_Surface* s = nullptr;
  const SDL_Color colour{tint.r, tint.g, tint.b, 255};
  if (face == kMixed) {
    s = RenderMixedText(text, [&](Uint32 cp) { return FontFor(cp, bold, linePixels); }, colour, std::max(0, wrapWidth),
                        align);
  } else {
    TTF_Font* f = Font(face, bold, pt);
    if (!f) return {};
    // The alignment is a setting of the shared font, which other texts use too, so it is set anew
    // before each rendering.
    TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
    s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), colour, static_cast<Uint32>(std::max(0, wrapWidth)));
  }
  if (!s) return {};
  Rendered r;
  r.texture = SDL_CreateTextureFromSurface(renderer_, s);
  r.w = s->w;
  r.h = s->h;
  if (!r.texture) {
    SDL_FreeSurface(s);
    return {};
  }
  // A surface in another format is freed, so r.surface can be null even with keepSurfaces on.
  if (keepSurfaces && s->format->format == SDL_PIXELFORMAT_ARGB8888) r.surface = s;
  else SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(r.texture, SDL_ScaleModeLinear);
  texts_[key] = {r, frame_};
  return r;
}

size_t TextRenderer::FaceOf(const std::string& text, bool bold) {
  auto chosen = faceOfText_.find(text);
  if (chosen != faceOfText_.end()) return chosen->second;
  bool complete = false;
  size_t face = ChooseFace(text, bold, &complete);
  if (!complete)
    LogError("Text: no font has every letter of \"" + text + "\" (install fonts-noto-core and fonts-noto-cjk)");
  // Emptied whole when large, so changing texts cannot grow it without end; a text with missing
  // letters may then be logged again.
  if (faceOfText_.size() > 4096) faceOfText_.clear();
  faceOfText_.emplace(text, face);
  return face;
}

float TextRenderer::WidestLine(const std::string& text, float linePixels, bool bold) {
  const size_t face = FaceOf(text, bold);
  if (face == kMixed)
    return static_cast<float>(WidestMixedLine(text, [&](Uint32 cp) { return FontFor(cp, bold, linePixels); }));
  TTF_Font* f = Font(face, bold, PointSize(face, bold, linePixels));
  if (!f) return 0;
  int widest = 0;
  size_t start = 0;
  // Start may equal the size, after a final newline: that empty line measures nothing, and the
  // step past it ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int w = 0, h = 0;
    if (end > start && TTF_SizeUTF8(f, text.substr(start, end - start).c_str(), &w, &h) == 0) widest = std::max(widest, w);
    start = end + 1;
  }
  return static_cast<float>(widest);
}

// Finds a line height at which the wrapped text fits, remembers it, and leaves what is still too
// large to `scale`. The tint is not in the key, since colour does not change the size.
TextRenderer::Fitted TextRenderer::Fit(const std::string& text, float linePixels, bool bold, TextAlign align,
                                       int boxW, int boxH, SDL_Color tint) {
  Fitted fit;
  // Without a texture the result draws nothing; the check also keeps the divisions below from a
  // zero box.
  if (boxW < 1 || boxH < 1) return fit;
  const std::string key = std::to_string(linePixels) + "|" + std::to_string(boxW) + "x" + std::to_string(boxH) +
                          (bold ? "b" : "r") + std::to_string(static_cast<int>(align)) + "|" + text;
  float line = linePixels;
  if (auto it = fitLine_.find(key); it != fitLine_.end()) {
    line = it->second;
    // Just the height is remembered, so the picture is asked for again: it may have been dropped,
    // or be wanted in another tint.
    fit.r = Get(text, line, bold, align, boxW, tint);
  } else {
    // A text laid out in lines of its own (a speech bubble) keeps them: smaller
    // (down to three quarters) before a line of it is wrapped.
    if (OwnLines(text)) {
      float widest = WidestLine(text, line, bold);
      // In a box 300 wide, a widest line of 360 scales the height by 0.83; one of 600 stops at
      // 0.75, and the steps below take over.
      if (widest > boxW) line *= std::max(0.75f, boxW / widest);
    }
    // Smaller until it fits (wrapping gives a smaller text more words a line);
    // a few steps, then the picture itself is drawn smaller.
    for (int step = 0; step < 8; ++step) {
      fit.r = Get(text, line, bold, align, boxW, tint);
      if (!fit.r.texture || (fit.r.w <= boxW && fit.r.h <= boxH) || line < 2) break;
      float over = std::max(static_cast<float>(fit.r.w) / boxW, static_cast<float>(fit.r.h) / boxH);
      // The square root is there because smaller text has both lower lines and fewer of them. A
      // picture 160 high in a box of 100 is over by 1.6, so a 40 pixel line becomes about 31.6.
      // The clamp keeps each step between 5 and 30 percent.
      line *= std::clamp(1.f / std::sqrt(over), 0.7f, 0.95f);
    }
    if (fitLine_.size() > 4096) fitLine_.clear();
    fitLine_[key] = line;
  }
  if (!fit.r.texture) return fit;
  fit.scale = std::min({1.f, static_cast<float>(boxW) / fit.r.w, static_cast<float>(boxH) / fit.r.h});
  if (OwnLines(text)) fit.ownLinesKept = WidestLine(text, line, bold) <= boxW;
  // Both reductions count: a line cut from 40 to 30 and drawn at 0.9 gives 0.675.
  fit.shrink = line / linePixels * fit.scale;
  return fit;
}

void TextRenderer::EndFrame() {
  // Texts that change every frame (timers, counters) must not pile up.
  if (texts_.size() < 256) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    // Unused for more than 512 calls of Get. Below 256 cached texts nothing is dropped, however
    // old.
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
