// Taking the data folder's lock.
#include "platform/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ss {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // (the lock goes with it; the file stays for the next game)
}

FolderLock::Result FolderLock::Take(const std::filesystem::path& folder, std::string* why) {
  const std::filesystem::path file = folder / kFileName;
  // Never through a link planted at its name, never waiting on a pipe there.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = file.string() + ": " + std::strerror(errno);
    return Result::kNotPossible;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = file.string() + ": not a regular file";
    ::close(fd);
    return Result::kNotPossible;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err != EWOULDBLOCK) {
      *why = file.string() + ": " + std::strerror(err);
      ::close(fd);
      return Result::kNotPossible;
    }
    char pid[24] = {};
    ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
    std::string holder(pid, n > 0 ? static_cast<size_t>(n) : 0);
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    if (holder.empty() || holder.find_first_not_of("0123456789") != std::string::npos) holder.clear();
    *why = holder.empty() ? "another process" : "process " + holder;
    ::close(fd);
    return Result::kHeld;
  }
  // Ours: the file says whose (for the message of a second start).
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds all the same; only the message of a second start is the poorer.
  }
  fd_ = fd;
  return Result::kTaken;
}

}  // namespace ss
