// Fuzz target: the preference file reader. Whatever the file holds, Parse gives
// a map or a reason; every value the map keeps is the very value the file holds,
// every entry it drops is named, and a map it gives survives being written out and
// read again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/prefs/prefs.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& key) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, key.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, int> values;
  std::vector<std::string> dropped;
  std::string why;
  if (!ss::Prefs::Parse(text, &values, &why, &dropped)) {
    if (why.empty()) Fail("a preference file was refused without a reason", "");
    return 0;
  }
  // The document parsed, so it is a JSON object (the last of a repeated key counts),
  // once its numbers beyond a double are null; a document the parser takes as it
  // is reads the same either way.
  const std::string readable = ss::Prefs::WithHugeNumbersAsNull(text);
  const auto doc = nlohmann::json::parse(readable, nullptr, false);
  if (doc.is_discarded()) Fail("a document was accepted that does not parse", "");
  if (const auto plain = nlohmann::json::parse(text, nullptr, false); !plain.is_discarded() && plain != doc)
    Fail("a document that parses reads otherwise once its huge numbers are null", "");
  for (auto& [k, v] : doc.items()) {
    const bool isDropped = std::find(dropped.begin(), dropped.end(), k) != dropped.end();
    auto it = values.find(k);
    if (isDropped == (it != values.end())) Fail("a key is neither kept nor dropped, or both", k);
    if (it == values.end()) continue;
    // (An unsigned number is compared as one: a huge one must not pass for a negative.)
    const bool same = v.is_number_unsigned()
                          ? it->second >= 0 && v.get<unsigned long long>() == static_cast<unsigned long long>(it->second)
                          : v.is_number_integer() && v.get<long long>() == it->second;
    if (!same) Fail("a kept value is not the one in the file", k);
  }
  std::string written = nlohmann::json(values).dump(2);  // as Prefs::Save writes it
  std::map<std::string, int> again;
  std::vector<std::string> droppedAgain;
  if (!ss::Prefs::Parse(written, &again, &why, &droppedAgain) || again != values || !droppedAgain.empty()) {
    std::fprintf(stderr, "preferences do not survive a write and a read: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
