// Reading, atomic writing and recovery of the preference file.
#include "platform/prefs/prefs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "platform/core/log.h"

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

static bool WriteAll(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    ssize_t n = ::write(fd, s.data() + off, s.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<size_t>(n);
  }
  return true;
}

void Prefs::Save() {
  if (file_.empty()) return;
  nlohmann::json doc(values_);
  std::string text = doc.dump(2) + "\n";
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogError("Cannot write preferences to " + tmp.string() + ": " + std::strerror(errno));
    return;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int err = errno;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
    if (ok) err = errno;
    ::unlink(tmp.c_str());
    LogError("Cannot write preferences to " + file_.string() + ": " + std::strerror(err));
    return;
  }
  // Make the rename itself durable.
  int dfd = ::open(file_.parent_path().empty() ? "." : file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace ss
