// Small helpers the shell scene tests share: stepping until a scene is on, the
// time a scene was loaded, music players, and a restart with the same data folder.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "app/game_driver.h"
#include "shell/services/ad_service.h"

namespace ss::testing_shell {

// A data folder that outlives the drivers (the game's restarts) and is removed at the end.
struct DataFolder {
  std::filesystem::path path;
  DataFolder() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("sugarspoon-shell-" + std::to_string(rd()));
  }
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A new run of the game: a fresh engine on `dir`, the ads not yet started.
inline std::unique_ptr<GameDriver> StartGame(const std::optional<std::filesystem::path>& dir = std::nullopt) {
  auto d = std::make_unique<GameDriver>(dir);
  AdService::ResetForNewRun();
  return d;
}

inline bool StepUntilLoaded(GameDriver& d, const std::string& scene, int maxFrames = 600) {
  return d.StepUntil([&] { return d.e().IsLoaded(scene); }, maxFrames);
}

// Real time of the last "scene_loaded" record for `scene`, or -1.
inline double LoadedAt(const GameDriver& d, const std::string& scene) {
  double rt = -1;
  for (auto& r : d.trace())
    if (r["event"] == "scene_loaded" && r["name"] == scene) rt = r["rt"].get<double>();
  return rt;
}

inline int CountLoads(const GameDriver& d, const std::string& scene) {
  int n = 0;
  for (auto& s : d.scenesLoaded()) n += s == scene;
  return n;
}

inline int CountAdCalls(const std::string& call) {
  int n = 0;
  for (auto& c : AdService::calls()) n += c == call;
  return n;
}

// Live audio sources that hold the menu music.
inline std::vector<AudioSource*> MusicPlayers(GameDriver& d) {
  std::vector<AudioSource*> out;
  d.e().world.Walk([&](SceneObject* o) {
    if (auto* a = o->GetComponent<AudioSource>(); a && a->clip && a->clip->name == "menu_music") out.push_back(a);
    return true;
  });
  return out;
}

inline int PrefWritesOf(const GameDriver& d, const std::string& key) {
  int n = 0;
  for (auto& [k, v] : d.prefWrites()) n += k == key;
  return n;
}

}  // namespace ss::testing_shell
