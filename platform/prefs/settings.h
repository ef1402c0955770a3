// Settings: what a grown-up chooses for the game and how its window was left,
// kept in "settings.json" beside the integer preferences (which stay integers).
// A JSON object with one entry per setting:
//
//   { "music": true, "sounds": true, "ads": true, "language": "de",
//     "window": { "width": 1440, "height": 960, "x": 240, "y": 60, "fullscreen": false } }
//
// Every entry is optional; a missing one reads as its default. The entries the
// game knows are listed once, in kEntries (settings.cpp), with their kind and
// default: a new choice (a "language" string, say) is one more row there and
// one more row in the settings panel's scene. Entries this build does not know
// are kept as they are when the file is written again, so an older build never
// throws away a newer one's choice.
//
// A file that is not a settings document at all is one log line, set aside as
// "settings.json.corrupt", and read as all defaults; an entry of the wrong kind
// is one log line and reads as its default. Every change is written at once and
// atomically.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ss {

// Where the window was: its size in screen points when not fullscreen, its
// position when known, and whether it was fullscreen.
struct WindowPlacement {
  int width = 0, height = 0;  // 0: never saved
  std::optional<int> x, y;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

class Settings {
 public:
  static constexpr const char* kFileName = "settings.json";

  // Reads `file` (missing: all defaults). An empty path keeps them in memory only.
  void Open(const std::filesystem::path& file);
  // In memory, all defaults (tests, a new run).
  void Reset();

  // A known entry of kind bool or string; an unknown name is an error in the
  // game's code and reads as false / "".
  bool GetBool(const std::string& key) const;
  void SetBool(const std::string& key, bool value);
  std::string GetString(const std::string& key) const;
  void SetString(const std::string& key, const std::string& value);
  bool Knows(const std::string& key) const;
  bool IsBool(const std::string& key) const;

  // The choices by name.
  bool music() const { return GetBool("music"); }
  bool sounds() const { return GetBool("sounds"); }
  bool ads() const { return GetBool("ads"); }
  std::string language() const { return GetString("language"); }

  WindowPlacement window() const;
  void SetWindow(const WindowPlacement& w);

  const std::filesystem::path& file() const { return file_; }
  const nlohmann::json& document() const { return doc_; }
  // Called after every change of a bool or string entry (the trace listens).
  std::function<void(const std::string& key, const nlohmann::json& value)> onSet;

 private:
  void Save();
  std::filesystem::path file_;
  nlohmann::json doc_ = nlohmann::json::object();
};

}  // namespace ss
