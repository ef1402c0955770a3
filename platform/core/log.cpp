// The process-wide engine log.
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>

namespace ss {

// Keeps one process-wide list of log lines, to which Log and LogError append through the same
// Write that can also print a line and hand it to a listener.
LogBook& Logs() {
  static LogBook book;
  return book;
}

void LogBook::Write(bool error, std::string text) {
  if (echo) std::fprintf(stderr, "%s%s\n", error ? "ERROR: " : "", text.c_str());
  lines_.push_back({error, std::move(text)});
  // At 20001 lines the oldest 10000 go and 10001 stay, so errorCount and Contains answer only for
  // what is left.
  if (lines_.size() > 20000) lines_.erase(lines_.begin(), lines_.begin() + 10000);
  if (onLine) onLine(lines_.back());
}

size_t LogBook::errorCount() const {
  return std::count_if(lines_.begin(), lines_.end(), [](const LogLine& l) { return l.error; });
}

bool LogBook::Contains(const std::string& text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

void Log(std::string text) { Logs().Write(false, std::move(text)); }
void LogError(std::string text) { Logs().Write(true, std::move(text)); }

}  // namespace ss
