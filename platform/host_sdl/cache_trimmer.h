// CacheTrimmer: keeps the folder of rasterised pixels under its size, on a thread
// of its own, so that the game does not wait for the walk over the folder (it is
// started once the first frame is out). The image cache may be reading and writing
// the same folder meanwhile; see TrimFolder for what is never removed.
//
// The cache is given a folder (SUGARSPOON_IMAGE_CACHE, or the user's cache folder)
// that may hold anything, and keeps to a folder of its own inside it
// (CacheFolderIn). Only files of its own names there are ever counted or removed:
// anything else, in either folder, is someone else's and is left alone, and said
// once in one line. A link is never followed, nor removed.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace ss::host {

// The cache's own folder inside the one it is given.
std::filesystem::path CacheFolderIn(const std::filesystem::path& given);

// Whether `name` is one the image cache gives its files (image_cache.cpp): pixels
// "<16 hex digits>_<W>x<H>.px", a colour "<16 hex digits>.one", a scene's note
// "scene_<name>_<W>x<H>.wants", and any of them written aside as "<that>.tmp<pid>_<thread>".
bool IsCacheFileName(std::string_view name);

// Removes the oldest of the cache's own files in `folder` (by the time they were
// written) until they take at most `maxBytes`. Files written at or after
// `keepFrom` count towards the size but are never removed (one being written aside
// and renamed, or one just made), nor is a file written again since it was listed. A
// file being read is safe: its reader keeps it open. Returns how many entries of the
// folder are not the cache's (other names, links, folders): never touched.
size_t TrimFolder(const std::filesystem::path& folder, uintmax_t maxBytes, std::filesystem::file_time_type keepFrom);

class CacheTrimmer {
 public:
  // Files written in the last minute before the trim are left alone.
  static constexpr std::chrono::seconds kRecent{60};

  // Starts trimming the cache folder in `given` to `maxBytes` (on the calling thread
  // when no thread can be had).
  CacheTrimmer(std::filesystem::path given, uintmax_t maxBytes);
  // Waits for the trim to finish (the end of the run), so the folder is within its
  // size after every run that trimmed.
  ~CacheTrimmer();
  CacheTrimmer(const CacheTrimmer&) = delete;
  CacheTrimmer& operator=(const CacheTrimmer&) = delete;

  // Waits until the trim is done.
  void Wait();
  // Once the trim is done, and only once: the line that says what else the folders
  // hold ("Image cache: DIR holds 3 other files, ..."), or empty when they hold only the cache's.
  std::string TakeNote();

 private:
  std::thread thread_;
  std::atomic<bool> done_{false};
  std::string note_;  // written by the trim before done_
  bool taken_ = false;
};

}  // namespace ss::host
