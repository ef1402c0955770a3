// The main-thread stall of one photo at 1920x1080: drawing the scene off screen,
// reading it back, the file's bytes and the photo's picture, the photo object
// (takeScreenShot as the camera button calls it; the file is written on its own
// thread and is not part of the stall). Target: at most 50 ms.
//
// "fake": the host's drawing is a plain fill, so only the recorder's own work
// counts. "host": the SDL host's software renderer drawing "7.Baklava_1"
// headless (built when the bench links the SDL host).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/render/camera.h"
#include "app/game_driver.h"
#include "shell/services/screen_recorder.h"

#if defined(SUGARSPOON_EXE) && __has_include(<SDL.h>)
#define SUGARSPOON_BENCH_HAS_HOST 1
#include "platform/host_sdl/sdl_host.h"
#endif

namespace ss {
namespace {

int WrittenCount() {
  int n = 0;
  for (auto& l : Logs().lines()) n += l.text.rfind("Wrote screenshot ", 0) == 0;
  return n;
}

// Untimed: lets the writing thread finish, then clears away the photo, the
// book and the file so that every capture starts from the same state.
void Settle(GameDriver& d, int written) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (WrittenCount() < written && std::chrono::steady_clock::now() < deadline) {
    d.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  d.Step();  // the book is added
  for (auto* root : std::vector<SceneObject*>(d.e().world.roots()))
    if (root->name == "Photo" || root->sceneId() != d.e().loadedScenes().front().id) d.e().world.Destroy(root);
  d.Step();
  std::error_code ec;
  for (auto& f : std::filesystem::directory_iterator(d.dataDir() / "screenshots", ec)) std::filesystem::remove(f, ec);
}

void RunCaptures(benchmark::State& state, GameDriver& d, const std::function<void()>& beforeFirst = {}) {
  if (!d.LoadScene("7.Baklava_1")) {
    state.SkipWithError("7.Baklava_1 does not load");
    return;
  }
  d.StepSeconds(3);  // everything in place
  SceneObject* button = d.e().world.Create("CameraButton", d.e().activeSceneId());
  auto* recorder = button->AddComponent<ScreenRecorder>();
  d.e().world.GoLive(button);
  d.Step();
  if (beforeFirst) beforeFirst();

  // The first capture also makes the target and rasterises the art at this size.
  auto t0 = std::chrono::steady_clock::now();
  recorder->takeScreenShot();
  state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  int written = 1;
  Settle(d, written);
  for (auto _ : state) {
    recorder->takeScreenShot();
    state.PauseTiming();
    Settle(d, ++written);
    state.ResumeTiming();
  }
  if (WrittenCount() != written) state.SkipWithError("a screenshot was not written");
}

void BM_CaptureStallFake(benchmark::State& state) {
  GameDriver d;
  d.e().host.renderOffscreen = [](int w, int h, std::vector<uint8_t>* rgba) {
    rgba->assign(static_cast<size_t>(w) * h * 4, 0xc8);
    return true;
  };
  RunCaptures(state, d);
  d.e().host = {};
}
BENCHMARK(BM_CaptureStallFake)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef SUGARSPOON_BENCH_HAS_HOST
void BM_CaptureStallHost(benchmark::State& state) {
  GameDriver d;
  host::SdlHost sdl;
  host::HostConfig config;
  config.headless = true;
  std::string err;
  if (!sdl.Start(config, SUGARSPOON_SOURCE_ASSETS, &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  state.SetLabel(sdl.rendererName());
  d.e().host = sdl.Services(d.e());
  // As in the game, the scene has been on the window (1440x960) before the press,
  // so its art is rasterised for that size, not for the capture's.
  auto showOnWindow = [&] {
    std::vector<uint8_t> frame;
    sdl.ReadBack([&] { DrawList l; Camera::screenWidth = sdl.pixelWidth(); Camera::screenHeight = sdl.pixelHeight(); d.e().BuildDrawList(l); return l; }(), &frame);
  };
  RunCaptures(state, d, showOnWindow);
  d.e().host = {};
  d.e().Reset();  // the scene goes before the renderer
}
BENCHMARK(BM_CaptureStallHost)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
}  // namespace ss
