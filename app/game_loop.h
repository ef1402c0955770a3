// The game loop of the sugarspoon executable: sets the engine up with the SDL
// backends, loads the first scene and runs frames until the game quits.
#pragma once

#include "app/options.h"

namespace ss::app {

// Returns the process exit status: 0, or 1 when the game could not start or a
// requested output (capture, dump, replay event) could not be made.
int RunGame(const Options& options, const char* argv0);

}  // namespace ss::app
