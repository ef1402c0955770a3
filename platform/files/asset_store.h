// AssetStore: finds and caches the game's files under its assets folder
// (scenes/, sprites/, sounds/). Clips are named without folder or extension.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/audio/sound_clip.h"

namespace ss {

class AssetStore {
 public:
  void SetRoot(const std::filesystem::path& root) { root_ = root; clips_.clear(); spoken_.reset(); }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path PathOf(const std::string& relative) const { return root_ / relative; }
  bool Exists(const std::string& relative) const;
  // Whole text file, or false with a reason: a pipe, a folder or a file larger than
  // kMaxTextBytes is refused without reading it.
  static constexpr size_t kMaxTextBytes = 16u << 20;
  bool ReadText(const std::string& relative, std::string* out, std::string* error) const;
  // "click" -> sounds/click.wav, loaded once. A spoken clip (a voice: listed in
  // sounds/spoken.json) is the player's language's, sounds/<language>/<name>.wav,
  // when there is one; a language without a voice for it gets no clip and no
  // error (no foreign voice over its text).
  SoundClipRef Clip(const std::string& name, std::string* error);
  bool Spoken(const std::string& name);
  bool SpriteExists(const std::string& image) const { return Exists("sprites/" + image); }

 private:
  std::filesystem::path root_;
  std::map<std::string, SoundClipRef> clips_;  // by <language>/<name> for a translated voice
  std::optional<std::set<std::string>> spoken_;
};

// The assets folder next to the executable, or where the install layout puts it
// from the executable's folder, or the source tree's (a build folder).
std::filesystem::path FindAssetsRoot(const char* argv0);

// The running program's file (/proc/self/exe, else argv0 made absolute); empty when
// neither is known. The assets and the catalogs are found from its folder.
std::filesystem::path RunningProgram(const char* argv0);

}  // namespace ss
