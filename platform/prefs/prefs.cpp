// Reading, atomic writing and recovery of the preference file.
#include "platform/prefs/prefs.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/files/atomic_file.h"

namespace ss {

bool Prefs::Parse(const std::string& text, std::map<std::string, int>* out, std::string* why) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    *why = "not a JSON object";
    return false;
  }
  out->clear();
  for (auto& [k, v] : doc.items()) {
    if (!v.is_number_integer()) {
      *why = "value of \"" + k + "\" is not an integer";
      return false;
    }
    auto n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) {
      *why = "value of \"" + k + "\" is out of range";
      return false;
    }
    (*out)[k] = static_cast<int>(n);
  }
  return true;
}

void Prefs::Open(const std::filesystem::path& file) {
  file_ = file;
  values_.clear();
  if (file_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    if (!std::filesystem::exists(file_, ec)) return;  // first run: nothing stored yet
    // There, but not ours to read: keep it untouched and keep this run's changes in memory.
    LogError("Preference file " + file_.string() + " cannot be read; this run keeps its preferences in memory only");
    file_.clear();
    return;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string why;
  if (Parse(ss.str(), &values_, &why)) return;
  values_.clear();
  // Keep the broken file for whoever wants to look at it, and start empty.
  std::filesystem::path aside;
  for (int n = 0;; ++n) {
    aside = file_;
    aside += ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(aside)) break;
  }
  std::filesystem::rename(file_, aside, ec);
  LogError("Preference file " + file_.string() + " is unreadable (" + why + "); set aside as " +
           aside.filename().string() + ", starting with empty preferences");
}

int Prefs::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Save();
  if (onSet) onSet(key, value);
}

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key)) Save();
}

void Prefs::DeleteAll() {
  values_.clear();
  Save();
}

void Prefs::Save() {
  if (file_.empty()) return;
  nlohmann::json doc(values_);
  std::string err;
  if (!WriteFileAtomically(file_, doc.dump(2) + "\n", &err))
    LogError("Cannot write preferences to " + file_.string() + ": " + err);
}

}  // namespace ss
