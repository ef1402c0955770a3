// Prefs: the integer preference store, kept as a small JSON file in the data
// folder. Every change is written at once and atomically (platform/files/atomic_file.h),
// so a kill at any moment leaves the old or the new file. A corrupt
// file is logged, set aside as "<name>.corrupt-<n>" and read as empty.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace ss {

class Prefs {
 public:
  // Opens (or starts) the store at `file`; an empty path keeps it in memory only.
  void Open(const std::filesystem::path& file);
  int GetInt(const std::string& key, int fallback = 0) const;
  bool HasKey(const std::string& key) const { return values_.count(key) > 0; }
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  const std::map<std::string, int>& values() const { return values_; }
  const std::filesystem::path& file() const { return file_; }
  // Called after every SetInt (the trace listens).
  std::function<void(const std::string&, int)> onSet;
  // Parses a preference document; false (and a reason) when it is not one.
  static bool Parse(const std::string& text, std::map<std::string, int>* out, std::string* why);

 private:
  void Save();
  std::filesystem::path file_;
  std::map<std::string, int> values_;
};

}  // namespace ss
