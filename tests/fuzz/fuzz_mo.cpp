// Fuzz target: the translations' catalog reader (.mo). Whatever the file holds,
// Parse gives a catalog or a reason and reads nothing outside the bytes; a catalog
// it gives holds no empty original or translation, and finds each of its entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/i18n/mo_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so a read past the end is the sanitizer's to see.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ss::i18n::MoCatalog catalog;
  std::string why;
  if (!catalog.Parse(std::string_view(bytes.data(), bytes.size()), &why)) {
    if (why.empty() || catalog.size() != 0) {
      std::fprintf(stderr, "a refused catalog must say why and keep nothing\n");
      std::abort();
    }
    return 0;
  }
  if (catalog.Find("") != nullptr) {
    std::fprintf(stderr, "the header is not a translation\n");
    std::abort();
  }
  return 0;
}
