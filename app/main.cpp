// sugarspoon: the desktop game. See docs/automation.md for the command line.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/game_loop.h"
#include "app/options.h"

namespace {

// A window needs a display; without one (a server, a CI job, an ssh session)
// the game says how to run it instead of failing inside SDL.
bool NoDisplay() {
#if defined(__linux__) || defined(__FreeBSD__)
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetMainReady();
  ss::app::Options options;
  if (int rc = ss::app::ParseOptions(argc, argv, &options); rc >= 0) return rc;
  if (!options.headless && NoDisplay()) {
    std::fputs("sugarspoon: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
               "to run without a window, add --headless\n", stderr);
    return 1;
  }
#ifdef __EMSCRIPTEN__
  // The page keeps the program alive after main returns; the run ends the program.
  ss::app::StartGameInBrowser(options, argc > 0 ? argv[0] : nullptr, [](int status) {
    SDL_Quit();
    std::exit(status);
  });
  return 0;
#else
  int status = ss::app::RunGame(options, argc > 0 ? argv[0] : nullptr);
  SDL_Quit();
  return status;
#endif
}
