// sugarspoon_kill_check: what tools/kill_test.sh checks after each kill.
//   sugarspoon_kill_check prefs FILE [--marks MARKS] [--trace TRACE]
//     FILE must parse as a preference file (Prefs::Parse). Every "KEY VALUE" line of
//     MARKS (written after the store returned) and every pref_set record of TRACE
//     (JSON Lines; a last line cut by the kill is ignored) must be in it, with that
//     value or, for MARKS, a later (larger) one.
//   sugarspoon_kill_check screenshots DIR
//     Every picture under its final name in DIR (screen_*.ppm, .png, .jpg, .raw) is
//     whole: a PPM as long as its header says, a PNG ending in IEND, a JPEG in FFD9.
// Prints what it checked; exit status 0 when all holds, 1 otherwise.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/prefs/prefs.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int CheckPrefs(int argc, char** argv) {
  std::string file = argv[2], marks, trace;
  for (int i = 3; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--marks") marks = argv[i + 1];
    else if (a == "--trace") trace = argv[i + 1];
  }
  std::map<std::string, int> values;
  std::string why;
  if (std::filesystem::exists(file) && !ss::Prefs::Parse(ReadAll(file), &values, &why)) {
    std::printf("FAIL %s does not parse: %s\n", file.c_str(), why.c_str());
    return 1;
  }
  int checked = 0, failures = 0;
  auto expect = [&](const std::string& key, int value, bool orLater) {
    ++checked;
    auto it = values.find(key);
    if (it != values.end() && (it->second == value || (orLater && it->second > value))) return;
    ++failures;
    std::printf("FAIL %s = %d was written before the kill but the file has %s\n", key.c_str(), value,
                it == values.end() ? "no such key" : std::to_string(it->second).c_str());
  };
  if (!marks.empty()) {
    std::map<std::string, int> last;
    std::ifstream in(marks);
    std::string key;
    int v;
    while (in >> key >> v) last[key] = v;
    for (auto& [k, val] : last) expect(k, val, true);
  }
  if (!trace.empty()) {
    std::map<std::string, int> last;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      auto rec = nlohmann::json::parse(line, nullptr, false);
      if (rec.is_discarded() || !rec.is_object() || rec.value("event", "") != "pref_set") continue;
      if (rec.contains("key") && rec["key"].is_string() && rec.contains("value") && rec["value"].is_number_integer())
        last[rec["key"].get<std::string>()] = rec["value"].get<int>();
    }
    for (auto& [k, val] : last) expect(k, val, false);
  }
  std::printf("%s: parses, %zu keys, %d marks checked, %d missing\n", file.c_str(), values.size(), checked, failures);
  return failures ? 1 : 0;
}

bool WholePicture(const std::filesystem::path& p, std::string* why) {
  std::string b = ReadAll(p), ext = p.extension().string();
  if (ext == ".ppm") {
    std::istringstream in(b);
    std::string magic;
    long w = 0, h = 0, max = 0;
    if (!(in >> magic >> w >> h >> max) || magic != "P6" || w <= 0 || h <= 0) return *why = "bad PPM header", false;
    in.get();  // the one whitespace after the header
    long expected = static_cast<long>(in.tellg()) + w * h * 3 * (max > 255 ? 2 : 1);
    if (static_cast<long>(b.size()) != expected)
      return *why = std::to_string(b.size()) + " bytes, the header asks for " + std::to_string(expected), false;
    return true;
  }
  if (ext == ".png") {
    if (b.size() < 20 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return *why = "no PNG signature", false;
    if (b.compare(b.size() - 8, 4, "IEND") != 0) return *why = "no IEND at the end", false;
    return true;
  }
  if (ext == ".jpg" || ext == ".jpeg") {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
      return *why = "no JPEG start", false;
    if (static_cast<unsigned char>(b[b.size() - 2]) != 0xFF || static_cast<unsigned char>(b[b.size() - 1]) != 0xD9)
      return *why = "no JPEG end", false;
    return true;
  }
  // Raw RGB: the name says the size ("screen_WxH_N.raw").
  int w = 0, h = 0;
  if (std::sscanf(p.filename().string().c_str(), "screen_%dx%d_", &w, &h) != 2) return *why = "no size in the name", false;
  if (b.size() != static_cast<size_t>(w) * h * 3) return *why = "not W*H*3 bytes", false;
  return true;
}

int CheckScreenshots(const char* dir) {
  int checked = 0, failures = 0;
  if (std::filesystem::is_directory(dir))
    for (auto& f : std::filesystem::directory_iterator(dir)) {
      std::string name = f.path().filename().string(), ext = f.path().extension().string();
      if (name.rfind("screen_", 0) != 0) continue;
      if (ext != ".ppm" && ext != ".png" && ext != ".jpg" && ext != ".jpeg" && ext != ".raw") continue;
      ++checked;
      std::string why;
      if (!WholePicture(f.path(), &why)) {
        ++failures;
        std::printf("FAIL %s is not whole: %s\n", f.path().c_str(), why.c_str());
      }
    }
  std::printf("%s: %d pictures checked, %d broken\n", dir, checked, failures);
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "prefs") return CheckPrefs(argc, argv);
  if (mode == "screenshots") return CheckScreenshots(argv[2]);
  std::fprintf(stderr, "usage: sugarspoon_kill_check prefs FILE [--marks M] [--trace T] | screenshots DIR\n");
  return 2;
}
