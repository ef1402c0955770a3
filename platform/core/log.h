// The engine log. Lines go to stderr (when enabled), to the trace, and into a
// buffer that tests read.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ss {

struct LogLine {
  bool error;
  std::string text;
};

class LogBook {
 public:
  void Write(bool error, std::string text);
  const std::vector<LogLine>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  bool echo = true;  // also print to stderr
  std::function<void(const LogLine&)> onLine;
  size_t errorCount() const;
  bool Contains(const std::string& text) const;

 private:
  std::vector<LogLine> lines_;
};

LogBook& Logs();
void Log(std::string text);
void LogError(std::string text);

}  // namespace ss
