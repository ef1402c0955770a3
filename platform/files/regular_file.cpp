// Bounded reads of regular files.
#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ss {

// The kind and size are asked of the open descriptor, so they belong to the very file that is then
// read. After kFailed from a read, `text` keeps the bytes got so far; after kTooLarge it is either
// untouched or holds limit + 1 bytes.
ReadResult ReadRegularFile(const std::filesystem::path& file, size_t limit, std::string* text, std::string* why) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;  // (its folder may be missing too)
    *why = std::strerror(errno);
    return ReadResult::kFailed;
  }
  struct stat st {};
  // When fstat itself fails, st is still all zero, so the reason given is "not a regular file".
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
    text->resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    while (got < limit + 1) {
      // The buffer starts one byte longer than the file, so an unchanged file meets its end
      // without growing it. With a limit of 100, a 100-byte file passes, while a 101st byte
      // appearing meanwhile ends the loop as kTooLarge.
      if (got == text->size()) text->resize(std::min(limit + 1, text->size() * 2));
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

}  // namespace ss
