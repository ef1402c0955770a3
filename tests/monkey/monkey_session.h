// One monkey session: a scene, a seed, a number of frames. The engine runs in
// fixed step; the monkey's pointer events go in, the checks run after every
// frame, and the first failure ends the session with a replay file (the seed in
// its name and header) that reproduces it, in the game or in the monkey.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/monkey/monkey_checks.h"

namespace ss {

struct MonkeySettings {
  std::string scene;
  uint64_t seed = 1;
  int frames = 600;
  std::filesystem::path outDir;  // where failure replays go; empty: none written
  bool replayAlways = false;      // write the replay file even when the session passed
};

struct MonkeyResult {
  bool ok = false;
  std::string failure;            // what broke (empty when ok)
  long long framesRun = 0;
  std::string gesture;            // what the monkey was doing when it broke
  std::vector<std::string> replay;  // the session's events as replay lines
  std::filesystem::path replayFile;  // written on failure
  bool quit = false;              // the game asked to quit (session ended early)
  std::vector<std::string> scenes;  // scenes the session went through, in order
  std::string finalState;           // the state dump after the last frame run
  long long sounds = 0;             // sounds played: a sign that the scene reacted
  int missingSceneLoads = 0;        // the way on led to a scene with no file yet
  bool levelFinished = false;       // a level showed its next button
};

MonkeyResult RunMonkeySession(const MonkeySettings& s, const AllowedErrors& allowed);

// Plays a replay file into the scene with the same checks; frames: at least this many.
MonkeyResult ReplayMonkeyFile(const std::string& scene, uint64_t seed, const std::filesystem::path& file,
                              int frames, const AllowedErrors& allowed);

// Scenes of the list whose file exists, in list order, and those still missing.
void ScenesOnDisk(std::vector<std::string>* present, std::vector<std::string>* missing);

}  // namespace ss
