// Trimming the disk cache in the background.
#include "platform/host_sdl/cache_trimmer.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/thread_priority.h"

namespace ss::host {

namespace fs = std::filesystem;

fs::path CacheFolderIn(const fs::path& given) { return given / "images"; }

namespace {

// Takes `n` characters (or, with n 0, one or more) of `set` from the front of `s`.
bool TakeOf(std::string_view& s, std::string_view set, size_t n = 0) {
  size_t got = 0;
  while (got < s.size() && (n == 0 || got < n) && set.find(s[got]) != std::string_view::npos) ++got;
  if (got == 0 || (n != 0 && got != n)) return false;
  s.remove_prefix(got);
  return true;
}

// Takes `text` from the front of `s`.
bool TakeText(std::string_view& s, std::string_view text) {
  if (s.substr(0, text.size()) != text) return false;
  s.remove_prefix(text.size());
  return true;
}

constexpr std::string_view kHex = "0123456789abcdef", kDigits = "0123456789";

// "<W>x<H>" and what follows it, from the front of `s`.
bool TakeSize(std::string_view& s) { return TakeOf(s, kDigits) && TakeText(s, "x") && TakeOf(s, kDigits); }

}  // namespace

// (By hand, not with std::regex: the trim runs on a thread of its own, and compiling
// a regular expression there reads the locale's tables while the game's thread may
// be filling them.)
bool IsCacheFileName(std::string_view name) {
  std::string_view s = name;
  if (TakeText(s, "scene_")) {
    // scene_<name>_<W>x<H>.wants: the name is letters, digits, '.', '_' and '-', so the
    // size is after the last '_'.
    const size_t last = s.rfind('_');
    if (last == 0 || last == std::string_view::npos) return false;
    std::string_view scene = s.substr(0, last);
    if (!TakeOf(scene, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") || !scene.empty())
      return false;
    s.remove_prefix(last + 1);
    if (!TakeSize(s) || !TakeText(s, ".wants")) return false;
  } else {
    if (!TakeOf(s, kHex, 16)) return false;
    const bool pixels = TakeText(s, "_");
    if (pixels ? !(TakeSize(s) && TakeText(s, ".px")) : !TakeText(s, ".one")) return false;
  }
  // Written aside before its rename: "<name>.tmp<pid>_<thread>".
  if (s.empty()) return true;
  return TakeText(s, ".tmp") && TakeOf(s, kDigits) && TakeText(s, "_") && TakeOf(s, kDigits) && s.empty();
}

size_t TrimFolder(const fs::path& folder, uintmax_t maxBytes, fs::file_time_type keepFrom) {
  struct File {
    fs::file_time_type written;
    fs::path path;
    uintmax_t size;
  };
  std::error_code ec;
  if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) return 0;  // none yet, or not ours (a link)
  std::vector<File> old;
  uintmax_t total = 0;
  size_t others = 0;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code fileEc;
    // (symlink_status: a link is not the file it leads to, and is not ours)
    if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc) || !IsCacheFileName(it->path().filename().string())) {
      ++others;
      continue;
    }
    uintmax_t size = it->file_size(fileEc);
    auto written = it->last_write_time(fileEc);
    if (fileEc) continue;  // gone meanwhile
    total += size;
    if (written < keepFrom) old.push_back({written, it->path(), size});
  }
  if (total <= maxBytes) return others;
  std::sort(old.begin(), old.end(), [](const File& a, const File& b) { return a.written < b.written; });
  for (const File& f : old) {
    if (total <= maxBytes) break;
    // Written again since it was listed (a picture made anew and renamed over it):
    // that is a new file, left for another trim. Nor is anything but a file removed
    // (a link put in its place meanwhile).
    std::error_code fileEc;
    if (fs::symlink_status(f.path, fileEc).type() != fs::file_type::regular || fileEc) continue;
    if (fs::last_write_time(f.path, fileEc) != f.written || fileEc) continue;
    if (fs::remove(f.path, fileEc)) total -= f.size;
  }
  return others;
}

namespace {

// Entries of `given` besides the cache's own folder.
size_t OthersBeside(const fs::path& given) {
  const fs::path own = CacheFolderIn(given).filename();
  size_t n = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(given, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().filename() != own) ++n;
  return n;
}

std::string Note(const fs::path& given, size_t beside, size_t inside) {
  if (beside == 0 && inside == 0) return "";
  auto files = [](size_t n) { return std::to_string(n) + (n == 1 ? " other file" : " other files"); };
  std::string held;
  if (beside) held = given.string() + " holds " + files(beside);
  if (inside) held += (held.empty() ? "" : " and ") + CacheFolderIn(given).string() + " " + files(inside);
  return "Image cache: " + held + "; the cache keeps to " + CacheFolderIn(given).string() +
         " and removes only its own files there";
}

}  // namespace

CacheTrimmer::CacheTrimmer(fs::path given, uintmax_t maxBytes) {
  const auto keepFrom = fs::file_time_type::clock::now() - kRecent;
  auto trim = [this, given = std::move(given), maxBytes, keepFrom] {
    const size_t inside = TrimFolder(CacheFolderIn(given), maxBytes, keepFrom);
    note_ = Note(given, OthersBeside(given), inside);
    done_.store(true, std::memory_order_release);
  };
  try {
    thread_ = std::thread([trim] {
      GiveWayToTheGame();
      trim();
    });
  } catch (const std::system_error&) {
    trim();
  }
}

CacheTrimmer::~CacheTrimmer() { Wait(); }

void CacheTrimmer::Wait() {
  if (thread_.joinable()) thread_.join();
}

std::string CacheTrimmer::TakeNote() {
  if (taken_ || !done_.load(std::memory_order_acquire)) return "";
  taken_ = true;
  return std::move(note_);
}

}  // namespace ss::host
