// Asset lookup relative to the assets root, with a clip cache.
#include "platform/files/asset_store.h"

#include <unistd.h>

#include "platform/files/regular_file.h"

namespace ss {

bool AssetStore::Exists(const std::string& relative) const {
  if (relative.find("..") != std::string::npos) return false;  // stay inside the assets folder
  std::error_code ec;
  return std::filesystem::is_regular_file(root_ / relative, ec);
}

bool AssetStore::ReadText(const std::string& relative, std::string* out, std::string* error) const {
  if (relative.find("..") != std::string::npos) {
    *error = "path leaves the assets folder";
    return false;
  }
  std::string why;
  switch (ReadRegularFile(root_ / relative, kMaxTextBytes, out, &why)) {
    case ReadResult::kOk: return true;
    case ReadResult::kMissing: *error = "cannot open " + (root_ / relative).string(); break;
    default: *error = "cannot read " + (root_ / relative).string() + " (" + why + ")"; break;
  }
  out->clear();
  return false;
}

SoundClipRef AssetStore::Clip(const std::string& name, std::string* error) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  std::string rel = "sounds/" + name + ".wav";
  if (!Exists(rel)) {
    *error = "no sound file " + rel;
    return nullptr;
  }
  auto clip = LoadWav((root_ / rel).string(), error);
  if (clip) {
    clip->name = name;
    clips_[name] = clip;
  }
  return clip;
}

std::filesystem::path FindAssetsRoot(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  std::vector<fs::path> candidates;
  if (!exe.empty()) {
    fs::path dir = exe.parent_path();
    candidates.push_back(dir / "assets");
#ifdef SUGARSPOON_DATA_FROM_BIN
    candidates.push_back(dir / SUGARSPOON_DATA_FROM_BIN / "assets");  // installed: games/ and share/games/sugarspoon/
#endif
    candidates.push_back(dir / ".." / "assets");
  }
#ifdef SUGARSPOON_SOURCE_ASSETS
  candidates.push_back(SUGARSPOON_SOURCE_ASSETS);
#endif
  for (auto& c : candidates)
    if (fs::is_directory(c / "scenes", ec)) return fs::weakly_canonical(c, ec);
  return candidates.empty() ? fs::path("assets") : candidates.front();
}

}  // namespace ss
