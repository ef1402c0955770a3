// The languages the game speaks, and which one the system's locale asks for.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ss::i18n {

struct Language {
  const char* code;     // gettext's: the name of the catalog's folder ("de")
  const char* ownName;  // as its speakers write it, for the language chooser
};

// English first (the texts as written, no catalog), then the translations.
std::span<const Language> Languages();
// The entry for `code`, or null when the game does not speak it.
const Language* FindLanguage(std::string_view code);

// The language code inside a locale name: "de_DE.UTF-8" -> "de", "pt_BR" -> "pt",
// "C" and "POSIX" -> "en"; empty for an empty name.
std::string LanguageOfLocale(std::string_view locale);

// The language the environment asks for, as gettext reads it: LANGUAGE (a list,
// first spoken one wins) unless the locale is C, then LC_ALL, LC_MESSAGES, LANG.
// Gives the first code asked for (spoken or not), or empty when none is set.
struct LocaleEnvironment {
  const char* language = nullptr;
  const char* lcAll = nullptr;
  const char* lcMessages = nullptr;
  const char* lang = nullptr;
};
std::string LanguageFromEnvironment(const LocaleEnvironment& env);
// The process's own environment read so. In the browser, emscripten sets LANG
// from the browser's language, so the same call serves the web build.
std::string SystemLanguage();

}  // namespace ss::i18n
