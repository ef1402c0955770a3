// Prefs: the integer preference store, kept as a small JSON file in the data
// folder. Every change is written at once and atomically (platform/files/atomic_file.h):
// when SetInt returns the new file is in place, so a kill at any moment leaves the
// old or the new file. Only its flush to the disk (which guards against a power
// cut, and can take a second on a busy disk) is left to a thread of its own, so
// that a frame that saves does not wait for the disk. A flush that fails is one
// error line, in the next frame (ReportFlushFailures) or at Finish. Finish, at the
// game's end (and the destructor), waits for the flushes still to do and ends the
// thread.
//
// A file that is not a preference document at all (not a JSON object, or larger than
// any preference file can be) is logged, set aside as "<name>.corrupt-<n>" and read as
// empty. A document with some bad entries (a value that is not an integer, or out of
// range) keeps all its good ones: the bad ones are dropped and named in one log line,
// the original is copied to "<name>.corrupt-<n>", and the file is written again
// without them. Only a regular file is read: anything else in its place (a folder, a
// pipe, a device) is one error line and is left untouched, and the run keeps its
// preferences in memory.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"

namespace ss {

class Prefs {
 public:
  Prefs() = default;
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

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
  // Parses a preference document; false (and a reason) when it is not one. Entries
  // whose value is not an integer in range are left out of `out`, their keys listed
  // in `dropped` (in the file's order) when it is given.
  // A number too large for a double is such a value too (not the end of the file).
  static bool Parse(const std::string& text, std::map<std::string, int>* out, std::string* why,
                    std::vector<std::string>* dropped = nullptr);
  // The text as Parse reads it: every number too large for a double made null.
  static std::string WithHugeNumbersAsNull(const std::string& text);
  // The largest file read as preferences: a few dozen keys take a few kilobytes.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  // Logs the flushes that failed since the last call, one line each.
  void ReportFlushFailures();
  // Waits for the flushes still to do, reports any that failed, and ends their thread.
  void Finish();
  // How the file is flushed (fsync when null); tests give one that fails. Set before the first change.
  DiskFlusher::FlushCall flush = nullptr;

 private:
  void Save();
  std::filesystem::path AsideName() const;
  std::filesystem::path file_;
  std::map<std::string, int> values_;
  std::unique_ptr<DiskFlusher> flusher_;  // made with the first save
};

}  // namespace ss
