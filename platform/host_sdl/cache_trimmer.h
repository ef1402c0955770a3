// CacheTrimmer: keeps the folder of rasterised pixels under its size, on a thread
// of its own, so that the game does not wait for the walk over the folder (it is
// started once the first frame is out). The image cache may be reading and writing
// the same folder meanwhile; see TrimFolder for what is never removed.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace ss::host {

// Removes the oldest files of `folder` (by the time they were written) until it
// holds at most `maxBytes`. Files written at or after `keepFrom` count towards the
// size but are never removed (one being written aside and renamed, or one just
// made), nor is a file written again since it was listed. A file being read is
// safe: its reader keeps it open.
void TrimFolder(const std::filesystem::path& folder, uintmax_t maxBytes, std::filesystem::file_time_type keepFrom);

class CacheTrimmer {
 public:
  // Files written in the last minute before the trim are left alone.
  static constexpr std::chrono::seconds kRecent{60};

  // Starts trimming `folder` to `maxBytes` (on the calling thread when no thread
  // can be had).
  CacheTrimmer(std::filesystem::path folder, uintmax_t maxBytes);
  // Waits for the trim to finish (the end of the run), so the folder is within its
  // size after every run that trimmed.
  ~CacheTrimmer();
  CacheTrimmer(const CacheTrimmer&) = delete;
  CacheTrimmer& operator=(const CacheTrimmer&) = delete;

  // Waits until the trim is done.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace ss::host
