// FolderLock: one game at a time on a data folder. Each game keeps its own copy of
// the preferences and writes the whole file, so a second game on the same folder
// would undo what the first saved (a recipe finished in one locked again by the
// other's next save). The first game holds an exclusive lock on "sugarspoon.lock"
// in the folder (flock: the kernel lets go of it when the process ends, however it
// ends, so a killed game leaves no stale lock), with its process number inside; a
// second start finds it held and gives up before it reads or writes anything.
// A folder that cannot hold the file (read-only, not ours) cannot be written by
// either game, so nothing can be lost there: the run goes on without a lock.
#pragma once

#include <filesystem>
#include <string>

namespace ss {

class FolderLock {
 public:
  static constexpr const char* kFileName = "sugarspoon.lock";

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  enum class Result { kTaken, kHeld, kNotPossible };
  // kHeld: another process holds it (`why` says which); kNotPossible: no lock can be
  // had here (`why` says why: a read-only folder, a link in the lock's place).
  Result Take(const std::filesystem::path& folder, std::string* why);

 private:
  int fd_ = -1;
};

}  // namespace ss
