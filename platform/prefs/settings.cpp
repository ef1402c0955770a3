// Reading, checking and writing the settings file.
#include "platform/prefs/settings.h"

#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/files/atomic_file.h"

namespace ss {
namespace {

// Holds all settings in one JSON object, doc_, and checks it against a table of known entries.
// Open throws out known entries of the wrong kind, so the getters can convert a value without
// checking it again. A setter compares with the value in force, changes doc_, writes the file and
// only then calls the listener; a window change is written but not announced. With an empty file_
// the same path runs without the write.
enum class Kind { Bool, String, Window };

struct Entry {
  const char* key;
  Kind kind;
  nlohmann::json fallback;
};

// The settings the game knows, with their defaults. One row per choice.
const Entry kEntries[] = {
    {"music", Kind::Bool, true},
    {"sounds", Kind::Bool, true},
    {"ads", Kind::Bool, true},
    {"language", Kind::String, ""},  // a language code; empty: the system's
    {"window", Kind::Window, nlohmann::json::object()},
};

// Null means an unknown key, and callers differ on it: Open keeps the entry, getters return false
// or an empty string, setters do nothing.
const Entry* Find(const std::string& key) {
  for (const Entry& e : kEntries)
    if (key == e.key) return &e;
  return nullptr;
}

bool WholeNumber(const nlohmann::json& v) { return v.is_number_integer(); }

// A window entry keeps only what can be read back: whole numbers in a sane range.
bool GoodWindow(const nlohmann::json& v) {
  if (!v.is_object()) return false;
  // Each number may be absent. The range also keeps it well inside an int, which is what window()
  // reads it as.
  for (const char* k : {"width", "height", "x", "y"})
    if (v.contains(k) && (!WholeNumber(v[k]) || v[k].get<long long>() < -100000 || v[k].get<long long>() > 100000))
      return false;
  return !v.contains("fullscreen") || v["fullscreen"].is_boolean();
}

bool Fits(const Entry& e, const nlohmann::json& v) {
  switch (e.kind) {
    case Kind::Bool: return v.is_boolean();
    case Kind::String: return v.is_string();
    case Kind::Window: return GoodWindow(v);
  }
  return false;
}

// A file of more than 65536 bytes is not read: its text stays empty, fails to parse and is handled
// as a broken file.
constexpr size_t kMaxBytes = 64 * 1024;

}  // namespace

void Settings::Reset() {
  file_.clear();
  doc_ = nlohmann::json::object();
}

void Settings::Open(const std::filesystem::path& file) {
  // Comes first so that each early return below leaves the defaults, not the last file's entries.
  Reset();
  file_ = file;
  if (file.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  const std::string name = file.filename().string();
  std::string text;
  // On an error file_size gives the largest value of its type, so a file that cannot be measured
  // fails this test too.
  if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) <= kMaxBytes) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    // Kept for a look, out of the way; the game goes on with the defaults.
    std::filesystem::path aside = file;
    aside += ".corrupt";
    if (std::filesystem::is_regular_file(file, ec)) std::filesystem::rename(file, aside, ec);
    LogError(name + ": not a settings file (set aside as " + aside.filename().string() + "); using the defaults");
    return;
  }
  std::string dropped;
  // erase returns the next entry, so only the other branch steps on. With {"music": "yes",
  // "later": 5}, "music" is dropped and reads as true again, while "later", unknown to the table,
  // stays.
  for (auto it = doc.begin(); it != doc.end();) {
    const Entry* e = Find(it.key());
    if (e && !Fits(*e, it.value())) {
      dropped += (dropped.empty() ? "" : ", ") + it.key();
      it = doc.erase(it);
    } else {
      ++it;
    }
  }
  if (!dropped.empty()) LogError(name + ": unreadable entries use their defaults: " + dropped);
  doc_ = std::move(doc);
}

bool Settings::Knows(const std::string& key) const { return Find(key) != nullptr; }

bool Settings::IsBool(const std::string& key) const {
  const Entry* e = Find(key);
  return e && e->kind == Kind::Bool;
}

bool Settings::GetBool(const std::string& key) const {
  const Entry* e = Find(key);
  if (!e || e->kind != Kind::Bool) return false;
  auto it = doc_.find(key);
  return it != doc_.end() ? it->get<bool>() : e->fallback.get<bool>();
}

void Settings::SetBool(const std::string& key, bool value) {
  // The comparison includes defaults: setting "music" to true in an empty document stores nothing,
  // writes nothing and calls no listener.
  if (!IsBool(key) || GetBool(key) == value) return;
  doc_[key] = value;
  Save();
  if (onSet) onSet(key, value);
}

std::string Settings::GetString(const std::string& key) const {
  const Entry* e = Find(key);
  if (!e || e->kind != Kind::String) return "";
  auto it = doc_.find(key);
  return it != doc_.end() ? it->get<std::string>() : e->fallback.get<std::string>();
}

void Settings::SetString(const std::string& key, const std::string& value) {
  const Entry* e = Find(key);
  if (!e || e->kind != Kind::String || GetString(key) == value) return;
  doc_[key] = value;
  Save();
  if (onSet) onSet(key, value);
}

WindowPlacement Settings::window() const {
  WindowPlacement w;
  auto it = doc_.find("window");
  if (it == doc_.end()) return w;
  const nlohmann::json& j = *it;
  w.width = j.value("width", 0);
  w.height = j.value("height", 0);
  // A position counts only as a pair; with one of the two missing, both stay unset.
  if (j.contains("x") && j.contains("y")) {
    w.x = j["x"].get<int>();
    w.y = j["y"].get<int>();
  }
  w.fullscreen = j.value("fullscreen", false);
  return w;
}

void Settings::SetWindow(const WindowPlacement& w) {
  // An absent entry reads as a default placement, so equality alone would never store a first
  // placement that has only default values.
  if (window() == w && doc_.contains("window")) return;
  nlohmann::json j = {{"width", w.width}, {"height", w.height}, {"fullscreen", w.fullscreen}};
  if (w.x && w.y) {
    j["x"] = *w.x;
    j["y"] = *w.y;
  }
  doc_["window"] = std::move(j);
  Save();
}

void Settings::Save() {
  if (file_.empty()) return;
  std::string error;
  if (!WriteFileAtomically(file_, doc_.dump(2) + "\n", &error))
    LogError(file_.filename().string() + ": cannot save the settings: " + error);
}

}  // namespace ss
