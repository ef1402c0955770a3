// Showing the loaded scenes in another language at once (the settings panel's
// language row), without loading them again.
#pragma once

#include <string>

namespace ss {
class World;
}

namespace ss::i18n {

// Chooses `code` (Translator::Choose) and gives every text of `world` that still
// shows its scene file's text, translated, that text in the new language; a text
// the game's code has written since (a counter, a percentage) is left to its code.
std::string ChooseAndRetranslate(const std::string& code, World& world);

}  // namespace ss::i18n
