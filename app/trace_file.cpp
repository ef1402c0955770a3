// Writing trace records.
#include "app/trace_file.h"

#include <filesystem>

namespace ss::app {

bool TraceFile::Open(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  f_ = std::fopen(path.c_str(), "wb");
  if (!f_) {
    *error = path + ": cannot write the trace file";
    return false;
  }
  return true;
}

void TraceFile::Write(const nlohmann::json& record) {
  if (!f_ || failed_) return;
  // Invalid UTF-8 in a log line must not end the run.
  std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), f_) != line.size()) failed_ = true;
}

}  // namespace ss::app
