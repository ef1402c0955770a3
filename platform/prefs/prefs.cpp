// Reading, atomic writing and recovery of the preference file.
#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/core/log.h"
#include "platform/files/atomic_file.h"

namespace ss {
namespace {

enum class ReadResult { kOk, kMissing, kNotAFile, kTooLarge, kFailed };

// Reads a regular file of at most `limit` bytes. The file is opened without waiting
// (a pipe in its place would block the start for ever) and looked at before a byte
// is read.
ReadResult ReadRegularFile(const std::filesystem::path& file, size_t limit, std::string* text, std::string* why) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;  // (its folder may be missing too)
    *why = std::strerror(errno);
    return ReadResult::kFailed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a pipe" : "not a regular file";
    ::close(fd);
    return ReadResult::kNotAFile;
  }
  ReadResult result = ReadResult::kOk;
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    result = ReadResult::kTooLarge;
  } else {
    // It may still grow while it is read: never more than one byte past the limit.
    text->resize(limit + 1);
    size_t got = 0;
    while (got < text->size()) {
      ssize_t n = ::read(fd, text->data() + got, text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *why = std::strerror(errno);
        result = ReadResult::kFailed;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    text->resize(got);
    if (result == ReadResult::kOk && got > limit) result = ReadResult::kTooLarge;
  }
  if (result == ReadResult::kTooLarge) *why = "larger than " + std::to_string(limit) + " bytes";
  ::close(fd);
  return result;
}

// Whether `token` is a number in JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view token) {
  size_t i = 0;
  auto digits = [&] {
    size_t from = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i > from;
  };
  if (i < token.size() && token[i] == '-') ++i;
  if (i < token.size() && token[i] == '0') ++i;
  else if (!digits()) return false;
  if (i < token.size() && token[i] == '.' && (++i, !digits())) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == token.size();
}

// Whether a number of JSON's grammar is too large for a double. A number too small
// for one (1e-400) is not: the parser reads it as 0.
bool TooLargeForADouble(std::string_view token) {
  double value = 0;
  if (std::from_chars(token.data(), token.data() + token.size(), value).ec != std::errc::result_out_of_range)
    return false;
  // Out of range at one end or the other: the large end when its first significant
  // digit stands at 10^0 or above.
  size_t i = token[0] == '-' ? 1 : 0;
  long long before = 0, leadingZeros = 0;  // significant digits before the point; zeros after it before any
  bool significant = false;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    if (significant || token[i] != '0') significant = true, ++before;
  }
  if (i < token.size() && token[i] == '.') {
    for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
      if (!significant && token[i] == '0') ++leadingZeros;
      else significant = true;
    }
  }
  long long exponent = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    for (; i < token.size(); ++i) exponent = std::min<long long>(exponent * 10 + (token[i] - '0'), 1LL << 40);
  }
  if (negative) exponent = -exponent;
  return (before > 0 ? before + exponent : exponent - leadingZeros) > 0;
}

}  // namespace

// A number beyond a double ("1e400") is JSON by its grammar, but the parser refuses
// the whole document for it, which would lose every other key. Each such number is
// made null here, so it is dropped like any value that is not an integer in range.
// Strings are passed over as they are (a key "1e400" stays a key).
std::string Prefs::WithHugeNumbersAsNull(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      out += c;
      ++i;
      if (c == '\\' && i < text.size()) out += text[i++];
      else if (c == '"') inString = false;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) {
      inString = c == '"';
      out += c;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) && text[end] != '\0') ++end;
    const std::string_view token(text.data() + i, end - i);
    if (IsJsonNumber(token) && TooLargeForADouble(token)) out += "null";
    else out.append(token);
    i = end;
  }
  return out;
}

bool Prefs::Parse(const std::string& text, std::map<std::string, int>* out, std::string* why,
                  std::vector<std::string>* dropped) {
  auto doc = nlohmann::json::parse(WithHugeNumbersAsNull(text), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    *why = "not a JSON object";
    return false;
  }
  out->clear();
  for (auto& [k, v] : doc.items()) {
    bool good = v.is_number_integer();
    if (good) {
      auto n = v.get<long long>();
      good = v.is_number_unsigned() ? v.get<unsigned long long>() <= INT32_MAX : n >= INT32_MIN && n <= INT32_MAX;
      if (good) (*out)[k] = static_cast<int>(n);
    }
    if (!good && dropped) dropped->push_back(k);
  }
  return true;
}

std::filesystem::path Prefs::AsideName() const {
  std::error_code ec;
  for (int n = 0;; ++n) {
    std::filesystem::path aside = file_;
    aside += ".corrupt-" + std::to_string(n);
    if (std::filesystem::symlink_status(aside, ec).type() == std::filesystem::file_type::not_found) return aside;
  }
}

Prefs::~Prefs() { Finish(); }

void Prefs::ReportFlushFailures() {
  if (!flusher_) return;
  for (const std::string& why : flusher_->TakeFailures())
    LogError("Cannot write preferences to " + file_.string() + ": " + why);
}

void Prefs::Finish() {
  if (!flusher_) return;
  flusher_->Finish();
  ReportFlushFailures();
}

void Prefs::Open(const std::filesystem::path& file) {
  Finish();  // the last file's flushes are reported under its own name
  file_ = file;
  values_.clear();
  if (file_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::string text, why;
  switch (ReadRegularFile(file_, kMaxFileBytes, &text, &why)) {
    case ReadResult::kMissing:
      return;  // first run: nothing stored yet
    case ReadResult::kNotAFile:
    case ReadResult::kFailed:
      // There, but not ours to read: keep it untouched and keep this run's changes in memory.
      LogError("Preference file " + file_.string() + " cannot be read (" + why +
               "); this run keeps its preferences in memory only");
      file_.clear();
      return;
    case ReadResult::kTooLarge:
    case ReadResult::kOk:
      break;
  }
  std::vector<std::string> dropped;
  if (!why.empty() || !Parse(text, &values_, &why, &dropped)) {
    values_.clear();
    // Keep the broken file for whoever wants to look at it, and start empty.
    const std::filesystem::path aside = AsideName();
    std::filesystem::rename(file_, aside, ec);
    LogError("Preference file " + file_.string() + " is unreadable (" + why + "); set aside as " +
             aside.filename().string() + ", starting with empty preferences");
    return;
  }
  if (dropped.empty()) return;
  // Some entries are bad: the good ones stay, the original is kept beside, and the
  // file is written again without the bad ones so that they are not met again.
  std::string keys;
  for (const std::string& k : dropped) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
  const std::filesystem::path aside = AsideName();
  std::string err;
  if (!WriteNewFileAtomically(aside, {text}, &err)) {
    LogError("Preference file " + file_.string() + ": dropped " + keys +
             " (not an integer in range); the original cannot be copied to " + aside.filename().string() + " (" +
             err + ") and is left as it is");
    file_.clear();  // this run keeps its preferences in memory rather than lose the original
    return;
  }
  LogError("Preference file " + file_.string() + ": dropped " + keys + " (not an integer in range); kept " +
           std::to_string(values_.size()) + " other keys, the original copied to " + aside.filename().string());
  Save();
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
  ReportFlushFailures();
  if (!flusher_) flusher_ = std::make_unique<DiskFlusher>(flush);
  nlohmann::json doc(values_);
  std::string err;
  if (!WriteFileAtomically(file_, doc.dump(2) + "\n", &err, flusher_.get()))
    LogError("Cannot write preferences to " + file_.string() + ": " + err);
}

}  // namespace ss
