// sugarspoon_bare: the bare SDL2 program the game is measured against. It opens
// the same window with the same renderer (or, headless, the same software
// canvas), makes a texture of every picture of the quads files given, and draws
// the first file's quads each frame with plain copies, paced like the game.
// --still draws them once and then only waits out each frame: a still screen,
// what a window showing a frame that does not change costs at the least.
//   sugarspoon_bare [--headless] [--still] [--frames N] [--times FILE] QUADS...
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/reference/quads_file.h"

int main(int argc, char** argv) {
  bool headless = false, still = false;
  long frames = 1;
  std::string timesFile;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--headless") headless = true;
    else if (a == "--still") still = true;
    else if (a == "--frames" && i + 1 < argc) frames = std::atol(argv[++i]);
    else if (a == "--times" && i + 1 < argc) timesFile = argv[++i];
    else files.push_back(a);
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: sugarspoon_bare [--headless] [--still] [--frames N] [--times FILE] QUADS...\n");
    return 2;
  }
  std::vector<ss::bench::QuadFrame> scenes(files.size());
  for (size_t i = 0; i < files.size(); ++i)
    if (!ss::bench::ReadQuads(files[i], &scenes[i])) {
      std::fprintf(stderr, "%s: cannot read\n", files[i].c_str());
      return 1;
    }
  const ss::bench::QuadFrame& f = scenes[0];
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = nullptr;
  SDL_Surface* canvas = nullptr;
  SDL_Renderer* r = nullptr;
  if (headless) {
    canvas = SDL_CreateRGBSurfaceWithFormat(0, f.width, f.height, 32, SDL_PIXELFORMAT_ARGB8888);
    r = SDL_CreateSoftwareRenderer(canvas);
  } else {
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, f.width, f.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) return 1;
  SDL_RendererInfo info;
  SDL_GetRendererInfo(r, &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode{};
  const bool pace =
      !headless && (still || !vsync || (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 65));
  std::vector<std::vector<SDL_Texture*>> textures(scenes.size());
  for (size_t s = 0; s < scenes.size(); ++s)
    for (auto& p : scenes[s].pictures) {
      // ARGB8888: the format SDL's renderers copy fastest.
      std::vector<uint8_t> argb(p.rgba.size());
      SDL_ConvertPixels(p.w, p.h, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.w * 4, SDL_PIXELFORMAT_ARGB8888,
                        argb.data(), p.w * 4);
      SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
      if (t) {
        SDL_UpdateTexture(t, nullptr, argb.data(), p.w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      }
      textures[s].push_back(t);
    }
  for (auto& s : scenes)  // the textures hold the pixels now
    for (auto& p : s.pictures) std::vector<uint8_t>().swap(p.rgba);
  FILE* times = timesFile.empty() ? nullptr : std::fopen(timesFile.c_str(), "w");
  if (times) std::fprintf(times, "frame\tframe_ms\tunix_ms\n");
  const Uint64 freq = SDL_GetPerformanceFrequency();
  auto draw = [&] {
    SDL_SetRenderDrawColor(r, f.clear[0], f.clear[1], f.clear[2], 255);
    SDL_RenderClear(r);
    for (const auto& q : f.quads) {
      SDL_FRect dst{q.x, q.y, q.w, q.h};
      if (q.picture < 0) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, q.r, q.g, q.b, q.a);
        SDL_RenderFillRectF(r, &dst);
        continue;
      }
      SDL_Texture* t = textures[0][static_cast<size_t>(q.picture)];
      SDL_SetTextureColorMod(t, q.r, q.g, q.b);
      SDL_SetTextureAlphaMod(t, q.a);
      SDL_RenderCopyF(r, t, nullptr, &dst);
    }
    if (headless) SDL_RenderFlush(r);
    else SDL_RenderPresent(r);
  };
  double deadline = 0;
  for (long frame = 0; frame < frames; ++frame) {
    SDL_Event ev;
    bool quit = false;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT) quit = true;  // (SDL turns SIGTERM and SIGINT into this)
    if (quit) break;
    Uint64 t0 = SDL_GetPerformanceCounter();
    if (!still || frame == 0) draw();  // still: the frame on show stays
    Uint64 t1 = SDL_GetPerformanceCounter();
    if (times) {
      const double unixMs =
          std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
      std::fprintf(times, "%ld\t%.3f\t%.1f\n", frame, double(t1 - t0) * 1000.0 / double(freq), unixMs);
    }
    if (pace) {
      double t = double(SDL_GetPerformanceCounter()) / freq, step = 1.0 / 60.0;
      deadline = (deadline == 0 || t > deadline + step) ? t + step : deadline + step;
      if (deadline > t) SDL_Delay(static_cast<Uint32>((deadline - t) * 1000));
    }
  }
  if (times) std::fclose(times);
  for (auto& list : textures)
    for (auto* t : list) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  if (window) SDL_DestroyWindow(window);
  if (canvas) SDL_FreeSurface(canvas);
  SDL_Quit();
  return 0;
}
