// The game's languages and the locale names that ask for them.
#include "platform/i18n/languages.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace ss::i18n {
namespace {

// Turns the system's locale settings into a language code and looks codes up in a fixed table.
// SystemLanguage hands four environment variables to LanguageFromEnvironment, which cuts each
// locale name down with LanguageOfLocale and checks LANGUAGE's entries with FindLanguage. The
// result may be a code outside the table, so callers must still check it.
constexpr std::array<Language, 11> kLanguages = {{
    {"en", "English"},
    {"es", "Español"},
    {"fr", "Français"},
    {"de", "Deutsch"},
    {"it", "Italiano"},
    {"pt", "Português"},
    {"ru", "Русский"},
    {"cs", "Čeština"},
    {"fi", "Suomi"},
    {"hi", "हिन्दी"},
    {"ja", "日本語"},
}};

bool Set(const char* v) { return v && *v; }

}  // namespace

std::span<const Language> Languages() { return kLanguages; }

const Language* FindLanguage(std::string_view code) {
  for (const Language& l : kLanguages)
    if (code == l.code) return &l;
  return nullptr;
}

std::string LanguageOfLocale(std::string_view locale) {
  // Tested before the letters are cut out, or "C.UTF-8" would give "c" instead of "en".
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "en";
  size_t end = 0;
  while (end < locale.size() && std::isalpha(static_cast<unsigned char>(locale[end]))) ++end;
  std::string code(locale.substr(0, end));
  for (char& ch : code) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return code;
}

std::string LanguageFromEnvironment(const LocaleEnvironment& env) {
  const char* locale = Set(env.lcAll) ? env.lcAll : Set(env.lcMessages) ? env.lcMessages : env.lang;
  const std::string_view name = Set(locale) ? locale : "";
  // With no locale name at all, LANGUAGE is skipped too and the result is empty.
  const bool cLocale = name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
  // gettext reads LANGUAGE only when a real locale is chosen.
  if (Set(env.language) && !cLocale) {
    std::string_view list = env.language;
    std::string first;
    while (!list.empty()) {
      size_t colon = list.find(':');
      std::string code = LanguageOfLocale(list.substr(0, colon));
      if (!code.empty() && FindLanguage(code)) return code;
      // Kept in case no entry is spoken: "sv:de_DE" gives "de", but "sv:nl" gives "sv".
      if (first.empty()) first = code;
      list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    if (!first.empty()) return first;
  }
  return name.empty() ? std::string() : LanguageOfLocale(name);
}

std::string SystemLanguage() {
  return LanguageFromEnvironment({std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")});
}

}  // namespace ss::i18n
