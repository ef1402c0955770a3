// TraceFile: the --trace output, one JSON object a line. Lines are buffered and
// flushed once a frame, so a crash loses at most the frame it happened in.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace ss::app {

class TraceFile {
 public:
  ~TraceFile() { Close(); }
  bool Open(const std::string& path, std::string* error);
  void Write(const nlohmann::json& record);
  // False once a write or a flush has failed (a full disk): the trace is cut.
  bool Flush() {
    if (f_ && std::fflush(f_) != 0) failed_ = true;
    return !failed_;
  }
  bool failed() const { return failed_; }
  bool Close() {
    if (f_ && std::fclose(f_) != 0) failed_ = true;
    f_ = nullptr;
    return !failed_;
  }

 private:
  std::FILE* f_ = nullptr;
  bool failed_ = false;
};

}  // namespace ss::app
