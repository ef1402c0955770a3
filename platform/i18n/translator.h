// Translator: the game's texts in the chosen language. Scenes translate their
// texts once when they load and code-made texts keep their translated pattern,
// so no frame looks anything up. English (or a language without a catalog)
// leaves every text exactly as written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/i18n/mo_catalog.h"

namespace ss::i18n {

class Translator {
 public:
  // Chooses `code`, reading its catalog <dir>/<code>/LC_MESSAGES/sugarspoon.mo
  // from the first of `localeDirs` that has one. English needs none. A language
  // the game does not speak, or whose catalog is missing or broken, is one log
  // line and English. Returns the language chosen.
  std::string Choose(const std::string& code, const std::vector<std::filesystem::path>& localeDirs);
  // Another language, from the folders the last Choose was given (none yet: LocaleDirs).
  std::string Choose(const std::string& code);
  const std::string& language() const { return language_; }
  const std::string& Translate(const std::string& english) const;
  // Counts the choices: a text kept translated is looked up again only when it changed.
  uint64_t generation() const { return generation_; }

 private:
  std::string language_ = "en";
  MoCatalog catalog_;
  std::vector<std::filesystem::path> localeDirs_;
  uint64_t generation_ = 0;
};

Translator& Translations();

// The current language's text for `english` (itself when there is none).
inline const std::string& Translate(const std::string& english) { return Translations().Translate(english); }

// A code-made text's pattern in the current language, looked up only when the
// language changes (not every frame it is shown).
class CachedTranslation {
 public:
  explicit CachedTranslation(std::string english) : english_(std::move(english)) {}
  const std::string& get() {
    if (generation_ != Translations().generation() || text_.empty()) {
      text_ = Translations().Translate(english_);
      generation_ = Translations().generation();
    }
    return text_;
  }

 private:
  std::string english_, text_;
  uint64_t generation_ = 0;
};

// `pattern` with its first "%d" (or "%s") replaced by `value` and "%%" by "%": the
// catalog's patterns are data, never handed to printf.
std::string FillPattern(const std::string& pattern, const std::string& value);

}  // namespace ss::i18n
