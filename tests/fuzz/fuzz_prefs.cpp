// Fuzz target: the preference file reader. Whatever the file holds, Parse gives
// a map or a reason; a map it gives survives being written out and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/prefs/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, int> values;
  std::string why;
  if (!ss::Prefs::Parse(text, &values, &why)) {
    if (why.empty()) {
      std::fprintf(stderr, "a preference file was refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  std::string written = nlohmann::json(values).dump(2);  // as Prefs::Save writes it
  std::map<std::string, int> again;
  if (!ss::Prefs::Parse(written, &again, &why) || again != values) {
    std::fprintf(stderr, "preferences do not survive a write and a read: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
