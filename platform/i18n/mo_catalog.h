// MoCatalog: a GNU gettext message catalog (.mo, as msgfmt writes it) read into
// memory. Plain C++ (no libintl): the desktop's C locale and the web build have
// no gettext of their own that would honour the game's language choice.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace ss::i18n {

class MoCatalog {
 public:
  // Reads a whole .mo file's bytes; false with the reason on a file that is not
  // one (wrong magic, offsets past the end, strings without their end).
  bool Parse(std::string_view bytes, std::string* error);
  // The translation of `original`, or null when the catalog has none (or an
  // empty one). Plural entries give their first form.
  const std::string* Find(std::string_view original) const;
  size_t size() const { return messages_.size(); }

 private:
  std::unordered_map<std::string, std::string> messages_;
};

}  // namespace ss::i18n
