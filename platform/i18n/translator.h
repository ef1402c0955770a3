// Translator: the game's texts in the chosen language. Scenes translate their
// texts once when they load and code-made texts keep their translated pattern,
// so no frame looks anything up. English (or a language without a catalog)
// leaves every text exactly as written.
#pragma once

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
  const std::string& language() const { return language_; }
  const std::string& Translate(const std::string& english) const;

 private:
  std::string language_ = "en";
  MoCatalog catalog_;
};

Translator& Translations();

// The current language's text for `english` (itself when there is none).
inline const std::string& Translate(const std::string& english) { return Translations().Translate(english); }

// `pattern` with its first "%d" (or "%s") replaced by `value` and "%%" by "%": the
// catalog's patterns are data, never handed to printf.
std::string FillPattern(const std::string& pattern, const std::string& value);

}  // namespace ss::i18n
