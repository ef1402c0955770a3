// The temporary file, its flush, the rename and the folder's flush, at once or on
// the flusher's thread.
#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>  // renameat2
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace ss {
namespace {

// Names passed over, at most, when they are taken one after the other.
constexpr int kMaxTakenNames = 1000;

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

// Whether `name` is a temporary of ours (".<target>.<pid>-<n>.part", with the given
// start; empty: any target) whose writer is no longer running, so that nobody will
// rename it any more. Another process that has the number since is taken as the writer.
bool StaleTemporary(const std::string& name, const std::string& prefix) {
  if (name.size() <= 6 || name[0] != '.' || name.compare(name.size() - 5, 5, ".part") != 0) return false;
  if (!prefix.empty() && (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0))
    return false;
  // "<pid>-<n>": after the last dot before ".part" (a target's name may hold dots).
  const std::string stem = name.substr(0, name.size() - 5);
  const size_t dot = stem.rfind('.');
  if (dot == std::string::npos || dot <= 1 || (!prefix.empty() && dot + 1 != prefix.size())) return false;
  const std::string tag = stem.substr(dot + 1);
  const size_t dash = tag.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == tag.size() || tag.find('-', dash + 1) != std::string::npos ||
      tag.find_first_not_of("0123456789-") != std::string::npos)
    return false;
  const long pid = std::strtol(tag.substr(0, dash).c_str(), nullptr, 10);
  return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

int RemoveStale(const std::filesystem::path& folder, const std::string& prefix) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!StaleTemporary(it->path().filename().string(), prefix)) continue;
    std::error_code rm;
    removed += std::filesystem::remove(it->path(), rm) ? 1 : 0;  // a link goes, not what it names
  }
  return removed;
}

// Temporaries of this target that a run killed while writing left behind.
void RemoveLeftovers(const std::filesystem::path& target) {
  RemoveStale(target.parent_path().empty() ? "." : target.parent_path(), TemporaryPrefix(target));
}

// Opens a new temporary beside the target; a name left by an earlier run is passed over.
int OpenTemporary(const std::filesystem::path& target, std::filesystem::path* temp) {
  static std::atomic<unsigned> sequence{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = target.parent_path() /
            (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(++sequence) + ".part");
    int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives the temporary the target's name, only when nothing has that name yet. File
// systems without an exclusive rename take a hard link, which is exclusive too.
bool RenameWithoutReplacing(const std::filesystem::path& temp, const std::filesystem::path& target) {
#ifdef __EMSCRIPTEN__
  // A web page's file system has neither, and only this program writes in it.
  if (::access(target.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(temp.c_str(), target.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (::link(temp.c_str(), target.c_str()) != 0) return false;
  ::unlink(temp.c_str());
  return true;
#endif
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
  return target.parent_path().empty() ? "." : target.parent_path();
}

// The new name is only kept for sure once the folder is on the disk too. A folder
// that cannot be opened or flushed at all (some file systems) leaves it to the system.
bool FlushFolder(const std::filesystem::path& target, DiskFlusher::FlushCall flush, std::string* error) {
  int dfd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return true;
  int synced = flush(dfd), err = errno;
  ::close(dfd);
  if (synced != 0 && err != EINVAL && err != ENOTSUP) {
    *error = Reason("written, but its folder cannot be flushed to the disk", err);
    return false;
  }
  return true;
}

// Flushes the file already in place, closes it, then flushes its folder.
bool FlushInPlace(const std::filesystem::path& target, int fd, DiskFlusher::FlushCall flush, std::string* error) {
  bool ok = flush(fd) == 0;
  if (!ok) *error = Reason("written, but it cannot be flushed to the disk", errno);
  ::close(fd);
  return ok && FlushFolder(target, flush, error);
}

bool Write(const std::filesystem::path& target, std::initializer_list<std::string_view> parts, bool replace,
           DiskFlusher* flushLater, std::string* error, const NextName* next = nullptr,
           std::filesystem::path* placed = nullptr) {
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
  // Flushed later, the file stays open for its flusher.
  if (!flushLater) {
    if (ok && ::fsync(fd) != 0) {
      *error = Reason("cannot flush the temporary file to the disk", errno);
      ok = false;
    }
    if (::close(fd) != 0 && ok) {
      *error = Reason("cannot close the temporary file", errno);
      ok = false;
    }
  }
  if (ok && replace && ::rename(temp.c_str(), target.c_str()) != 0) {
    *error = Reason("cannot replace it", errno);
    ok = false;
  }
  std::filesystem::path name = target;
  if (ok && !replace) {
    for (int taken = 0; !RenameWithoutReplacing(temp, name); ++taken) {
      if (errno != EEXIST || !next || taken >= kMaxTakenNames) {
        *error = Reason("cannot put it in place", errno);
        ok = false;
        break;
      }
      name = (*next)(name);  // another writer came first: the next free name
    }
  }
  if (!ok) {
    if (flushLater) ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (placed) *placed = name;
  RemoveLeftovers(name);
  if (flushLater) {
    flushLater->Add(name, fd);
    return true;
  }
  return FlushFolder(name, ::fsync, error);
}

}  // namespace

DiskFlusher::DiskFlusher(FlushCall flush) : flush_(flush ? flush : ::fsync) {}

DiskFlusher::~DiskFlusher() { Finish(); }

void DiskFlusher::Add(const std::filesystem::path& target, int fd) {
  std::unique_lock lock(mutex_);
  // A file still waiting for the same name has been replaced: only the new one matters.
  for (Waiting& w : waiting_)
    if (w.target == target) {
      ::close(w.fd);
      w.fd = fd;
      return;
    }
  waiting_.push_back({target, fd});
  if (thread_.joinable()) {
    lock.unlock();
    wake_.notify_one();
    return;
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: flush now rather than not at all.
    Waiting now = waiting_.back();
    waiting_.pop_back();
    lock.unlock();
    std::string why;
    if (!FlushInPlace(now.target, now.fd, flush_, &why)) {
      std::lock_guard relock(mutex_);
      failures_.push_back(why);
    }
  }
}

void DiskFlusher::Run() {
#ifndef __EMSCRIPTEN__  // (web workers have no thread names)
  pthread_setname_np(pthread_self(), "disk-flush");
#endif
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopped, and nothing left to flush
    Waiting next = waiting_.front();
    waiting_.erase(waiting_.begin());
    lock.unlock();
    std::string why;
    bool ok = FlushInPlace(next.target, next.fd, flush_, &why);
    lock.lock();
    if (!ok) failures_.push_back(why);
  }
}

void DiskFlusher::Finish() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  stop_ = false;
}

std::vector<std::string> DiskFlusher::TakeFailures() {
  std::lock_guard lock(mutex_);
  return std::exchange(failures_, {});
}

bool WriteFileAtomically(const std::filesystem::path& target, std::initializer_list<std::string_view> parts,
                         std::string* error, DiskFlusher* flushLater) {
  return Write(target, parts, true, flushLater, error);
}

bool WriteNewFileAtomically(const std::filesystem::path& target, std::initializer_list<std::string_view> parts,
                            std::string* error) {
  return Write(target, parts, false, nullptr, error);
}

bool WriteNewFileAtomically(std::filesystem::path* target, const NextName& next,
                            std::initializer_list<std::string_view> parts, std::string* error) {
  return Write(*target, parts, false, nullptr, error, &next, target);
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::symlink_status(folder, ec).type() != std::filesystem::file_type::directory) return 0;
  return RemoveStale(folder, "");
}

}  // namespace ss
