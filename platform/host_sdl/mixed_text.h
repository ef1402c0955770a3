// Text in more than one font: a line that no one font can write whole (a Hindi
// sentence with the game's Latin name, a Japanese one with a Latin ad unit) is cut
// into runs, each in the font that has its letters, measured, wrapped at spaces
// and drawn side by side on a common baseline.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <string>

#include "platform/ui/widgets.h"

namespace ss::host {

// The font for a code point (null: none has it; the first font then draws it).
using FontForCodePoint = std::function<TTF_Font*(Uint32)>;

// `text` rendered in `color` (ARGB8888), wrapped at wrapWidth pixels (0: only at
// its line breaks), lines aligned as asked. Null when nothing could be drawn.
SDL_Surface* RenderMixedText(const std::string& text, const FontForCodePoint& fontFor, SDL_Color color,
                             int wrapWidth, TextAlign align);

// The width of its widest line, unwrapped.
int WidestMixedLine(const std::string& text, const FontForCodePoint& fontFor);

}  // namespace ss::host
