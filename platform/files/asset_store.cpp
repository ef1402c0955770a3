// Asset lookup relative to the assets root, with a clip cache.
#include "platform/files/asset_store.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/files/regular_file.h"
#include "platform/i18n/translator.h"

namespace ss {

bool AssetStore::Exists(const std::string& relative) const {
  // The test is for the substring, so a name such as "a..b.png" is refused as well.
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
  // Only a missing file gets "cannot open"; other failures carry the reader's own reason in why.
  switch (ReadRegularFile(root_ / relative, kMaxTextBytes, out, &why)) {
    case ReadResult::kOk: return true;
    case ReadResult::kMissing: *error = "cannot open " + (root_ / relative).string(); break;
    default: *error = "cannot read " + (root_ / relative).string() + " (" + why + ")"; break;
  }
  // A failed read leaves out empty, while a path refused above leaves it as it was.
  out->clear();
  return false;
}

bool AssetStore::Spoken(const std::string& name) {
  if (!spoken_) {
    // Set before reading, so a missing or malformed list counts as empty and is not read again
    // until SetRoot resets it.
    spoken_.emplace();
    std::string text, err;
    if (Exists("sounds/spoken.json") && ReadText("sounds/spoken.json", &text, &err)) {
      // With exceptions off, bad JSON gives a discarded value, which fails is_object below.
      nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
      if (doc.is_object() && doc["spoken"].is_array())
        for (const auto& n : doc["spoken"])
          if (n.is_string()) spoken_->insert(n.get<std::string>());
    }
  }
  return spoken_->count(name) > 0;
}

SoundClipRef AssetStore::Clip(const std::string& name, std::string* error) {
  const std::string& language = i18n::Translations().language();
  const bool translated = language != "en" && Spoken(name);
  // With language "de", a spoken "hello" becomes "de/hello" and loads sounds/de/hello.wav. The
  // language is part of the cache key, so switching it needs no clearing of clips_.
  const std::string key = translated ? language + "/" + name : name;
  auto it = clips_.find(key);
  if (it != clips_.end()) return it->second;
  std::string rel = "sounds/" + key + ".wav";
  if (!Exists(rel)) {
    if (translated) {
      // A null clip with an empty error tells the caller that this is no failure.
      error->clear();  // no voice in this language: the text alone
      return nullptr;
    }
    *error = "no sound file " + rel;
    return nullptr;
  }
  auto clip = LoadWav((root_ / rel).string(), error);
  // Only loaded clips are cached; a failed one is tried again at the next call.
  if (clip) {
    clip->name = key;
    clips_[key] = clip;
  }
  return clip;
}

std::filesystem::path RunningProgram(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // A successful absolute() clears ec, so the return below yields an empty path only when both
  // ways failed.
  if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
  return ec ? std::filesystem::path() : exe;
}

std::filesystem::path FindAssetsRoot(const char* argv0) {
  namespace fs = std::filesystem;
  const fs::path exe = RunningProgram(argv0);
  std::error_code ec;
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
  // Order decides: the first candidate holding a "scenes" folder wins, and an "assets" folder
  // without one is passed over.
  for (auto& c : candidates)
    if (fs::is_directory(c / "scenes", ec)) return fs::weakly_canonical(c, ec);
  // Nothing matched, so this path is unchecked and may not exist.
  return candidates.empty() ? fs::path("assets") : candidates.front();
}

}  // namespace ss
