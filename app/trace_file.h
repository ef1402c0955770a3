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
  void Flush() {
    if (f_) std::fflush(f_);
  }
  void Close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
  }

 private:
  std::FILE* f_ = nullptr;
};

}  // namespace ss::app
