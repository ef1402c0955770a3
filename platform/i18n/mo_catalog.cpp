// Reading .mo files: a header of 32-bit words (in the writer's byte order), then
// two tables of (length, offset) pairs for the originals and their translations.
#include "platform/i18n/mo_catalog.h"

#include <cstdint>

namespace ss::i18n {
namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

class Words {
 public:
  Words(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}
  // The word at `offset`, false past the end.
  bool At(uint64_t offset, uint32_t* out) const {
    if (offset + 4 > bytes_.size()) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
    *out = swapped_ ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                    : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    return true;
  }
  // String `index` of the table at `table`: its bytes up to the first NUL (a
  // plural entry's first form), false when it lies outside the file.
  bool String(uint32_t table, uint32_t index, std::string_view* out) const {
    uint32_t length = 0, offset = 0;
    if (!At(uint64_t(table) + uint64_t(index) * 8, &length) || !At(uint64_t(table) + uint64_t(index) * 8 + 4, &offset))
      return false;
    if (uint64_t(offset) + length + 1 > bytes_.size() || bytes_[offset + length] != '\0') return false;
    std::string_view s = bytes_.substr(offset, length);
    *out = s.substr(0, s.find('\0'));
    return true;
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

}  // namespace

bool MoCatalog::Parse(std::string_view bytes, std::string* error) {
  messages_.clear();
  uint32_t magic = 0;
  if (!Words(bytes, false).At(0, &magic) || (magic != kMagic && magic != kMagicSwapped)) {
    *error = "not a gettext catalog (no .mo magic number)";
    return false;
  }
  Words words(bytes, magic == kMagicSwapped);
  uint32_t revision = 0, count = 0, originals = 0, translations = 0;
  if (!words.At(4, &revision) || !words.At(8, &count) || !words.At(12, &originals) || !words.At(16, &translations)) {
    *error = "the catalog's header is cut short";
    return false;
  }
  if ((revision >> 16) > 1) {
    *error = "catalog revision " + std::to_string(revision >> 16) + " is not one this game reads";
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view original, translation;
    if (!words.String(originals, i, &original) || !words.String(translations, i, &translation)) {
      messages_.clear();
      *error = "message " + std::to_string(i) + " lies outside the file";
      return false;
    }
    // The header (empty original) and untranslated entries are not translations.
    if (original.empty() || translation.empty()) continue;
    messages_.emplace(std::string(original), std::string(translation));
  }
  return true;
}

const std::string* MoCatalog::Find(std::string_view original) const {
  auto it = messages_.find(std::string(original));
  return it == messages_.end() ? nullptr : &it->second;
}

}  // namespace ss::i18n
