// Host figures: one software-rendered frame of the demo scene at 1920x1280, and
// start-up to the first frame of the real executable, headless and windowed
// (windowed needs a display; run under xvfb-run on a machine without one).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_sdl/draw_renderer.h"
#include "platform/render/camera.h"
#include "app/game_driver.h"

// Times drawing and start-up of the game. The two in-process cases load the Demo scene into a
// GameDriver, set the shared Camera size, build a DrawList and draw it through a DrawListRenderer
// onto an SDL surface in memory; one keeps its renderer across iterations, the other makes a new
// one each time. The start-up cases share RunOnce, which spawns the executable once per iteration
// and waits for it to exit. A failed load, spawn or run is reported through SkipWithError.
extern char** environ;

namespace {

void BM_HostSoftwareFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // The dummy driver lets SDL video start without a display; the hint has to be set before the
  // subsystem starts.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  ss::GameDriver driver;
  if (!driver.LoadScene("Demo")) {
    state.SkipWithError("the Demo scene does not load");
    return;
  }
  driver.Step(60);  // particles under way
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  {
    // The inner block ends this renderer's life before the SDL renderer it draws with is
    // destroyed.
    ss::host::DrawListRenderer renderer(sdl, SUGARSPOON_SOURCE_ASSETS);
    ss::Camera::screenWidth = w;
    ss::Camera::screenHeight = h;
    ss::DrawList list;
    driver.e().BuildDrawList(list);
    renderer.Draw(list);  // rasterises the SVGs once; frames after that reuse them
    SDL_RenderFlush(sdl);
    // No Step runs in the loop, so each iteration draws the same moment of the scene.
    for (auto _ : state) {
      driver.e().BuildDrawList(list);
      renderer.Draw(list);
      // SDL may hold draw commands in a queue; flushing makes their rasterising fall inside the
      // iteration that issued them.
      SDL_RenderFlush(sdl);
      renderer.EndFrame();
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_HostSoftwareFrame)->Args({1920, 1280})->Args({1440, 960})->Unit(benchmark::kMillisecond);

// A scene's first frame: every sprite rasterised from its SVG (on several threads), then drawn.
void BM_HostFirstFrameCold(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  ss::GameDriver driver;
  if (!driver.LoadScene("Demo")) {
    state.SkipWithError("the Demo scene does not load");
    return;
  }
  driver.Step();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1440, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ss::Camera::screenWidth = 1440;
  ss::Camera::screenHeight = 960;
  ss::DrawList list;
  driver.e().BuildDrawList(list);
  for (auto _ : state) {
    // Made inside the loop so that each iteration starts with a new renderer; the list is built
    // once outside, so building it is not timed.
    ss::host::DrawListRenderer renderer(sdl, SUGARSPOON_SOURCE_ASSETS);
    renderer.Draw(list);
    SDL_RenderFlush(sdl);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_HostFirstFrameCold)->Unit(benchmark::kMillisecond);

// The whole process: start, load the scene, draw (windowed) one frame, quit.
void RunOnce(benchmark::State& state, std::vector<std::string> args) {
  // The process id keeps benches running at the same time apart; all iterations share this one
  // directory, which is removed at the end.
  auto dataDir = std::filesystem::temp_directory_path() / ("ss-bench-" + std::to_string(::getpid()));
  args.insert(args.begin(), SUGARSPOON_EXE);
  for (const char* a : {"--frames", "1", "--scene", "Demo", "--seed", "1"}) args.push_back(a);
  args.push_back("--data-dir");
  args.push_back(dataDir.string());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not grow or change from here until
  // the last spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // Descriptor 2 is the child's stderr; its stdout is left as it is.
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start sugarspoon");
      break;
    }
    int status = 0;
    // Waiting inside the timed loop makes the wall time cover the child's whole life, exit
    // included.
    waitpid(pid, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal is
    // caught first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("sugarspoon failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::filesystem::remove_all(dataDir);
}

void BM_HostStartupHeadless(benchmark::State& state) { RunOnce(state, {"--headless", "--fixed-step"}); }
BENCHMARK(BM_HostStartupHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HostStartupWindowed(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  RunOnce(state, {"--fixed-step"});
}
BENCHMARK(BM_HostStartupWindowed)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
