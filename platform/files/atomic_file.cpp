// The temporary file, its flush, the rename and the folder's flush.
#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ss {
namespace {

std::string Reason(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string TemporaryPrefix(const std::filesystem::path& target) { return "." + target.filename().string() + "."; }

// Temporaries of this target that a run killed while writing left behind: their
// writer is gone, so nobody will rename them any more.
void RemoveLeftovers(const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 5, 5, ".part") != 0)
      continue;
    const std::string tag = name.substr(prefix.size(), name.size() - prefix.size() - 5);  // "<pid>-<n>"
    size_t dash = tag.find('-');
    if (dash == 0 || dash == std::string::npos || tag.find_first_not_of("0123456789-") != std::string::npos) continue;
    long pid = std::strtol(tag.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code rm;
    std::filesystem::remove(it->path(), rm);
  }
}

// Opens a new temporary beside the target; a name left by an earlier run is passed over.
int OpenTemporary(const std::filesystem::path& target, std::filesystem::path* temp) {
  static std::atomic<unsigned> sequence{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = target.parent_path() /
            (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(++sequence) + ".part");
    int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::initializer_list<std::string_view> parts,
                         std::string* error) {
  if (target.filename().empty()) {
    *error = "not a file name";
    return false;
  }
  std::filesystem::path temp;
  int fd = OpenTemporary(target, &temp);
  if (fd < 0) {
    *error = Reason("cannot create a temporary file beside it", errno);
    return false;
  }
  bool ok = true;
  for (std::string_view part : parts) {
    if (!WriteAll(fd, part)) {
      *error = Reason("cannot write the temporary file", errno);
      ok = false;
      break;
    }
  }
  if (ok && ::fsync(fd) != 0) {
    *error = Reason("cannot flush the temporary file to the disk", errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    *error = Reason("cannot close the temporary file", errno);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    *error = Reason("cannot replace it", errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  RemoveLeftovers(target);
  // The new name is only kept for sure once the folder is on the disk too. A folder
  // that cannot be opened or flushed at all (some file systems) leaves it to the system.
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return true;
  int synced = ::fsync(dfd), err = errno;
  ::close(dfd);
  if (synced != 0 && err != EINVAL && err != ENOTSUP) {
    *error = Reason("written, but its folder cannot be flushed to the disk", err);
    return false;
  }
  return true;
}

}  // namespace ss
