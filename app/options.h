// The command line of the sugarspoon executable (docs/automation.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/settings.h"

namespace ss::app {

struct FrameFile {
  long long frame = 0;
  std::string file;
};

struct Options {
  bool headless = false;
  std::string dataDir;          // empty: SDL's per-user folder
  std::string scene;            // empty: the main menu, or the demo until it exists
  long long frames = -1;        // -1: until quit
  bool fixedStep = false;
  std::optional<uint64_t> seed;
  int width = 1440, height = 960;
  bool sizeGiven = false;       // --size: exactly that, and the window's last place neither read nor kept
  std::string replay, trace;
  std::string frameTimes;       // per-frame timings (headless: every frame is drawn off screen too)
  std::vector<FrameFile> captures, dumps;
  bool autoplay = false;
  // --autoplay-loops: the whole game played this many times in one run (a soak);
  // between plays the progress is forgotten and the start scene loaded again.
  long long autoplayLoops = 1;
  bool mute = false;  // this run without sound
  std::string lang;   // --lang: this run's language (empty: the system's)
  // The local ads SDK's test switches (--ad-fill, --ad-show or their
  // environment variables); unset: the SDK's own defaults.
  std::optional<ads_sdk::FillRule> adFill;
  std::optional<std::string> adShowFailure;  // empty: shows work
};

// Parses the command line. Returns -1 to run, otherwise the exit status to end
// with: 0 after --help or --version, 2 after a wrong option or value (one message printed).
int ParseOptions(int argc, char** argv, Options* out);

}  // namespace ss::app
