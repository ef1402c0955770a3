// Writing a whole file so that whoever reads it finds either the old file or the
// complete new one, even when the game is killed or the machine loses power midway.
//
// The bytes go to a hidden temporary file beside the target (".<name>.<pid>-<n>.part",
// so no pattern that counts the folder's own files matches it), which is flushed to
// the disk and renamed over the target; then the folder itself is flushed, so that the
// rename is kept too. When any step up to the rename fails the target is left as it
// was, the temporary is removed, and the caller gets the reason. (Only the folder's
// flush comes after the rename: when that fails the new file is in place and the reason
// says so.) The folder must exist. A temporary that a killed run left beside the
// target is removed by the next write of the same target. The temporary is always a
// new file (never a name that is already there, nor followed through a link planted
// at its name).
//
// A writer that must not wait for the disk (the preferences, saved in a frame) hands
// a DiskFlusher to the write: the bytes are written and renamed over the target at
// once, as above, so the new file is in place when the call returns and a kill
// cannot lose it; only the two flushes (the file, then its folder) are left to the
// flusher's thread. Renaming before the file is flushed is what lets the call return
// early: a killed process loses nothing (the page cache holds the file), and ext4
// (whose default auto_da_alloc writes a file renamed over another before the rename
// is committed) and btrfs keep the old or the new file through a power cut too. On a
// file system without that guarantee a power cut in that short window can leave the
// file empty, which the preference store reads as unreadable, sets aside and starts
// over. (Flushing the temporary first, on the thread, and renaming it from there
// would let a kill right after the call lose the change.)
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ss {

// Flushes files written through it to the disk on one thread of its own (named
// "disk-flush"), in the order they were written. A file replaced again before its
// turn is not flushed: the newer one is. The thread starts with the first file and
// runs until Finish (or the destructor), which flushes whatever is still waiting
// first. Used from one thread (the writer's).
class DiskFlusher {
 public:
  // How a file or folder is flushed: fsync, or a test's stand-in; 0, or -1 and errno.
  using FlushCall = int (*)(int fd);
  explicit DiskFlusher(FlushCall flush = nullptr);
  ~DiskFlusher();
  DiskFlusher(const DiskFlusher&) = delete;
  DiskFlusher& operator=(const DiskFlusher&) = delete;

  // Takes `fd`, open on the file just put in place at `target`; it is closed once flushed.
  void Add(const std::filesystem::path& target, int fd);
  // Flushes every file still waiting, then ends the thread. A later Add starts it again.
  void Finish();
  // The reasons of the flushes that failed since the last call ("written, but it
  // cannot be flushed to the disk: Input/output error"), oldest first.
  std::vector<std::string> TakeFailures();

 private:
  struct Waiting {
    std::filesystem::path target;
    int fd;
  };
  void Run();

  FlushCall flush_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Waiting> waiting_;
  std::vector<std::string> failures_;
  bool stop_ = false;
  std::thread thread_;
};

// False with a reason ("cannot replace it: Is a directory"); the caller names the file.
// With `flushLater` the flushes are that flusher's (see above), and their failures
// come from its TakeFailures.
bool WriteFileAtomically(const std::filesystem::path& target, std::initializer_list<std::string_view> parts,
                         std::string* error, DiskFlusher* flushLater = nullptr);

inline bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error,
                                DiskFlusher* flushLater = nullptr) {
  return WriteFileAtomically(target, {bytes}, error, flushLater);
}

// The same, for a file that must be new: a file (or anything else) already at the
// target, or one that appears there while the bytes are written, is kept as it is, and
// the write fails with "cannot put it in place: File exists".
bool WriteNewFileAtomically(const std::filesystem::path& target, std::initializer_list<std::string_view> parts,
                            std::string* error);

// The same, for a numbered file: when the name is taken (a file there already, or one
// another writer put there meanwhile), the complete temporary goes in place under the
// next name `next` gives instead (up to a thousand names), so two writers that meet on
// one name both keep their file. *target is then the name it took.
using NextName = std::function<std::filesystem::path(const std::filesystem::path& taken)>;
bool WriteNewFileAtomically(std::filesystem::path* target, const NextName& next,
                            std::initializer_list<std::string_view> parts, std::string* error);

// Removes the temporaries in `folder` (not below it) whose writer is no longer
// running: a write cut short by a kill leaves its hidden ".part" file, which no
// later write of another name would clear. A folder that is a link is left alone.
// Returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

inline std::string_view BytesOf(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace ss
