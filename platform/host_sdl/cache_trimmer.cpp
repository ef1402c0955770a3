// Trimming the disk cache in the background.
#include "platform/host_sdl/cache_trimmer.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace ss::host {

void TrimFolder(const std::filesystem::path& folder, uintmax_t maxBytes, std::filesystem::file_time_type keepFrom) {
  struct File {
    std::filesystem::file_time_type written;
    std::filesystem::path path;
    uintmax_t size;
  };
  std::error_code ec;
  std::vector<File> old;
  uintmax_t total = 0;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    uintmax_t size = it->file_size(fileEc);
    auto written = it->last_write_time(fileEc);
    if (fileEc) continue;  // gone meanwhile
    total += size;
    if (written < keepFrom) old.push_back({written, it->path(), size});
  }
  if (total <= maxBytes) return;
  std::sort(old.begin(), old.end(), [](const File& a, const File& b) { return a.written < b.written; });
  for (const File& f : old) {
    if (total <= maxBytes) break;
    // Written again since it was listed (a picture made anew and renamed over it):
    // that is a new file, left for another trim.
    std::error_code fileEc;
    if (std::filesystem::last_write_time(f.path, fileEc) != f.written || fileEc) continue;
    if (std::filesystem::remove(f.path, fileEc)) total -= f.size;
  }
}

CacheTrimmer::CacheTrimmer(std::filesystem::path folder, uintmax_t maxBytes) {
  const auto keepFrom = std::filesystem::file_time_type::clock::now() - kRecent;
  auto trim = [folder = std::move(folder), maxBytes, keepFrom] { TrimFolder(folder, maxBytes, keepFrom); };
  try {
    thread_ = std::thread(trim);
  } catch (const std::system_error&) {
    trim();
  }
}

CacheTrimmer::~CacheTrimmer() { Wait(); }

void CacheTrimmer::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace ss::host
