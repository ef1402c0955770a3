// Runs of one font each, wrapped and laid out by hand.
#include "platform/host_sdl/mixed_text.h"

#include <algorithm>
#include <vector>

namespace ss::host {
namespace {

// Lays out and draws text that needs several fonts. The text is split at line breaks into
// paragraphs, those into words, and each word into runs whose characters share a font; a line is a
// list of such measured runs. Both public functions go through Lines, so measuring and drawing
// work from the same runs and widths. The renderer measures every line first, to size one surface,
// and only then blits the runs onto it. Fonts are borrowed from the callback and not closed here.
struct Run {
  TTF_Font* font;
  std::string text;
  int width = 0;
};
using Line = std::vector<Run>;

// The code point at text[i] and its length in bytes (a broken byte: itself, alone).
Uint32 Decode(const std::string& text, size_t i, size_t* length) {
  auto c = static_cast<unsigned char>(text[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // A sequence the end of the string cuts short counts as broken, so the loop below cannot run
  // past it. The added 1 lets a one-byte character in the last place through.
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
    *length = 1;
    return 0xfffd;
  }
  Uint32 cp = extra == 0 ? c : extra == 1 ? c & 0x1f : extra == 2 ? c & 0x0f : c & 0x07;
  for (int k = 1; k <= extra; ++k) {
    auto n = static_cast<unsigned char>(text[i + k]);
    if ((n >> 6) != 2) {
      *length = 1;
      return 0xfffd;
    }
    // Each continuation byte adds six bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives 0xE9.
    cp = (cp << 6) | (n & 0x3f);
  }
  *length = static_cast<size_t>(extra) + 1;
  return cp;
}

int Width(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  return font && !text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : 0;
}

// One paragraph's words (each with the space after it) as runs of one font.
std::vector<Line> Words(const std::string& paragraph, const FontForCodePoint& fontFor) {
  std::vector<Line> words(1);
  TTF_Font* last = nullptr;
  for (size_t i = 0; i < paragraph.size();) {
    size_t length = 1;
    const Uint32 cp = Decode(paragraph, i, &length);
    const std::string bytes = paragraph.substr(i, length);
    i += length;
    if (cp == ' ') {
      // A space belongs to the word before it, in that word's font.
      if (words.back().empty()) words.back().push_back({fontFor(' '), ""});
      words.back().back().text += bytes;
      words.emplace_back();
      continue;
    }
    TTF_Font* font = fontFor(cp);
    // A character no font has stays in the font before it, so it does not split the run; at a
    // paragraph's start the font for 'a' takes it.
    if (!font) font = last ? last : fontFor('a');
    last = font;
    Line& word = words.back();
    if (word.empty() || word.back().font != font || word.back().text.ends_with(' ')) word.push_back({font, ""});
    word.back().text += bytes;
  }
  // A trailing space, or an empty paragraph, leaves an empty word open at the end.
  if (words.back().empty()) words.pop_back();
  for (Line& w : words)
    for (Run& r : w) r.width = Width(r.font, r.text);
  return words;
}

int LineWidth(const Line& line, bool dropTrailingSpace) {
  int w = 0;
  for (const Run& r : line) w += r.width;
  if (dropTrailingSpace && !line.empty() && line.back().text.ends_with(' ')) {
    std::string trimmed = line.back().text;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    // The last run is measured again without its spaces and the difference applied: runs of 30 and
    // 25, the second 20 when trimmed, give 50.
    w += Width(line.back().font, trimmed) - line.back().width;
  }
  return w;
}

std::vector<Line> Lines(const std::string& text, const FontForCodePoint& fontFor, int wrapWidth) {
  std::vector<Line> lines;
  size_t start = 0;
  // With <=, empty text still gives one line, and a final line break gives an empty line after it.
  while (start <= text.size()) {
    size_t end = std::min(text.find('\n', start), text.size());
    Line line;
    for (Line& word : Words(text.substr(start, end - start), fontFor)) {
      Line longer = line;
      longer.insert(longer.end(), word.begin(), word.end());
      // A word wider than the wrap width is not cut: it gets a line to itself. The space at the
      // end may hang over the edge.
      if (wrapWidth > 0 && !line.empty() && LineWidth(longer, true) > wrapWidth) {
        lines.push_back(std::move(line));
        line = word;
      } else {
        line = std::move(longer);
      }
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

int WidestMixedLine(const std::string& text, const FontForCodePoint& fontFor) {
  int widest = 0;
  for (const Line& line : Lines(text, fontFor, 0)) widest = std::max(widest, LineWidth(line, true));
  return widest;
}

SDL_Surface* RenderMixedText(const std::string& text, const FontForCodePoint& fontFor, SDL_Color color,
                             int wrapWidth, TextAlign align) {
  const std::vector<Line> lines = Lines(text, fontFor, wrapWidth);
  TTF_Font* first = fontFor('a');
  if (!first) return nullptr;
  struct Metrics {
    int width, ascent, height;
  };
  std::vector<Metrics> metrics;
  int width = 1, height = 0;
  for (const Line& line : lines) {
    // Starting from the first font gives an empty line its height.
    Metrics m{LineWidth(line, true), TTF_FontAscent(first), TTF_FontHeight(first)};
    int descent = TTF_FontHeight(first) - TTF_FontAscent(first);
    for (const Run& r : line) {
      m.ascent = std::max(m.ascent, TTF_FontAscent(r.font));
      descent = std::max(descent, TTF_FontHeight(r.font) - TTF_FontAscent(r.font));
    }
    // Ascent and descent are maximised apart, as they may come from different fonts: 20 + 6 beside
    // 16 + 12 needs 32, more than either font's height.
    m.height = m.ascent + descent;
    metrics.push_back(m);
    width = std::max(width, m.width);
    height += m.height;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, color.r, color.g, color.b, 0));
  int y = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Lines align within the widest one, not within wrapWidth.
    int x = align == TextAlign::Left ? 0 : align == TextAlign::Right ? width - metrics[i].width
                                                                      : (width - metrics[i].width) / 2;
    for (const Run& r : lines[i]) {
      if (!r.text.empty() && r.text.find_first_not_of(' ') != std::string::npos) {
        if (SDL_Surface* piece = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), color)) {
          // Side by side, not over each other: copied as they are.
          SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
          // Lowers a font of smaller ascent onto the common baseline: 16 in a line of 20 starts 4
          // pixels down.
          SDL_Rect at{x, y + metrics[i].ascent - TTF_FontAscent(r.font), piece->w, piece->h};
          SDL_BlitSurface(piece, nullptr, out, &at);
          SDL_FreeSurface(piece);
        }
      }
      // Runs of spaces draw nothing but still move x on.
      x += r.width;
    }
    y += metrics[i].height;
  }
  return out;
}

}  // namespace ss::host
