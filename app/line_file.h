// LineFile: an output written a line at a time, the --trace (one JSON object a
// line) and the --frame-times. Lines are buffered and flushed once a frame, so a
// crash loses at most the frame it happened in. A write or flush that fails (a full
// disk) is remembered: nothing more is written, and the file is cut short.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ss::app {

class LineFile {
 public:
  // `what` names the file in messages: "the trace file", "the frame times".
  explicit LineFile(std::string what) : what_(std::move(what)) {}
  ~LineFile() { Close(); }
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  bool Open(const std::string& path, std::string* error);
  bool is_open() const { return f_ != nullptr; }
  void Write(std::string_view text);
  void WriteRecord(const nlohmann::json& record);  // as one line
  // False once a write or a flush has failed.
  bool Flush();
  bool failed() const { return failed_; }
  bool Close();
  // The line that says the file was cut short, and why.
  std::string CutShort() const;

 private:
  void Failed();
  std::string what_, path_;
  std::FILE* f_ = nullptr;
  bool failed_ = false;
  int errno_ = 0;
};

}  // namespace ss::app
