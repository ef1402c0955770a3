// Writing the line outputs.
#include "app/line_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ss::app {

// Output goes through a stdio buffer, so an error may surface in Write, Flush or only in Close.
// Each passes it to Failed, after which writes are dropped and Flush and Close return false.
bool LineFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  f_ = std::fopen(path.c_str(), "wb");
  if (!f_) {
    *error = path + ": cannot write " + what_ + " (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

void LineFile::Failed() {
  // Close can fail again after an earlier error; the first cause is the one kept for CutShort.
  if (!failed_) errno_ = errno;
  failed_ = true;
}

void LineFile::Write(std::string_view text) {
  if (!f_ || failed_) return;
  if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) Failed();
}

void LineFile::WriteRecord(const nlohmann::json& record) {
  if (!f_ || failed_) return;
  // Invalid UTF-8 in a log line must not end the run.
  std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  line += '\n';
  Write(line);
}

bool LineFile::Flush() {
  // A file never opened counts as success, so callers may flush unconditionally.
  if (f_ && !failed_ && std::fflush(f_) != 0) Failed();
  return !failed_;
}

bool LineFile::Close() {
  if (f_ && std::fclose(f_) != 0) Failed();
  // fclose ends the stream even when it fails; null makes the destructor's second Close harmless.
  f_ = nullptr;
  return !failed_;
}

std::string LineFile::CutShort() const {
  return path_ + ": cannot write " + what_ + " (" + (errno_ ? std::strerror(errno_) : "a write failed") +
         "); the file is cut short";
}

}  // namespace ss::app
