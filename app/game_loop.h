// The game loop of the sugarspoon executable: sets the engine up with the SDL
// backends, loads the first scene and runs frames until the game quits.
#pragma once

#include "app/options.h"

namespace ss::app {

// Returns the process exit status: 0, or 1 when the game could not start or a
// requested output (capture, dump, replay event) could not be made.
int RunGame(const Options& options, const char* argv0);

#ifdef __EMSCRIPTEN__
// In a web page: the run goes on in the browser's animation frames and this returns
// at once; `ended` gets the exit status after the last frame.
void StartGameInBrowser(const Options& options, const char* argv0, void (*ended)(int status));
#endif

}  // namespace ss::app
