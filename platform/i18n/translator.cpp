// Choosing a language and looking texts up in its catalog.
#include "platform/i18n/translator.h"

#include "platform/core/log.h"
#include "platform/files/regular_file.h"
#include "platform/i18n/languages.h"
#include "platform/i18n/locale_dirs.h"

namespace ss::i18n {
namespace {

// Keeps one language and its catalog for the whole program, reached through Translations(). Choose
// resets to English, then tries the folders in order until a catalog parses; Translate reads from
// that catalog and falls back to the text it was given. FillPattern puts a value into a translated
// pattern.
constexpr size_t kMaxCatalogBytes = size_t(4) << 20;
constexpr const char* kDomain = "sugarspoon.mo";

}  // namespace

std::string Translator::Choose(const std::string& code, const std::vector<std::filesystem::path>& localeDirs) {
  // English is set first, so each early return below leaves a consistent state.
  language_ = "en";
  catalog_ = {};
  // Raised even when the choice ends in English, so that CachedTranslation drops its old text.
  ++generation_;
  if (&localeDirs != &localeDirs_) localeDirs_ = localeDirs;  // (a copy: Choose(code) passes its own)
  if (code.empty() || code == "en") return language_;
  if (!FindLanguage(code)) {
    Log("Language: \"" + code + "\" is not one the game speaks; playing in English");
    return language_;
  }
  // The first catalog that reads; one that is there but broken is named, and the
  // next folder's is tried.
  std::string broken;
  for (const auto& dir : localeDirs) {
    const std::filesystem::path file = dir / code / "LC_MESSAGES" / kDomain;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    std::string bytes, why;
    MoCatalog catalog;
    if (ReadRegularFile(file, kMaxCatalogBytes, &bytes, &why) != ReadResult::kOk) {
      if (why.empty()) why = "cannot be read";
    } else if (catalog.Parse(bytes, &why)) {
      if (!broken.empty()) LogError(broken + "; using " + file.string());
      catalog_ = std::move(catalog);
      language_ = code;
      return language_;
    }
    // Only the first failure is kept; it is logged once it is known what is used instead.
    if (broken.empty()) broken = "Language: " + file.string() + ": " + why;
  }
  LogError((broken.empty() ? "Language: no catalog for \"" + code + "\"" : broken) + "; playing in English");
  return language_;
}

std::string Translator::Choose(const std::string& code) {
  if (localeDirs_.empty()) localeDirs_ = LocaleDirs(nullptr);
  return Choose(code, localeDirs_);
}

const std::string& Translator::Translate(const std::string& english) const {
  if (english.empty()) return english;
  const std::string* found = catalog_.Find(english);
  // The reference points into catalog_ or is `english` itself, so it must not outlive the next
  // Choose or the argument.
  return found ? *found : english;
}

Translator& Translations() {
  static Translator translator;
  return translator;
}

std::string FillPattern(const std::string& pattern, const std::string& value) {
  std::string out;
  bool filled = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      char next = pattern[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      // Later placeholders stay as written: "%d of %d%%" with "5" gives "5 of %d%". The value is
      // appended without being scanned, so a "%" in it is kept.
      if ((next == 'd' || next == 's') && !filled) {
        out += value;
        filled = true;
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace ss::i18n
