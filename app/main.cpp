// sugarspoon: the desktop game. See docs/automation.md for the command line.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "app/game_loop.h"
#include "app/options.h"

int main(int argc, char** argv) {
  SDL_SetMainReady();
  ss::app::Options options;
  if (int rc = ss::app::ParseOptions(argc, argv, &options); rc >= 0) return rc;
  int status = ss::app::RunGame(options, argc > 0 ? argv[0] : nullptr);
  SDL_Quit();
  return status;
}
