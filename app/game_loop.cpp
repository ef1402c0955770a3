// Start-up, the frame loop and shut-down.
#include "app/game_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <optional>
#include <random>

#include "ads/ads_settings.h"
#include "app/script_list.h"
#include "app/trace_file.h"
#include "platform/automation/replay.h"
#include "platform/autoplay/auto_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/state_dump.h"
#include "platform/files/atomic_file.h"
#include "platform/host_sdl/cache_trimmer.h"
#include "platform/host_sdl/frame_pacer.h"
#include "platform/host_sdl/image_codec.h"
#include "platform/host_sdl/mixer_audio.h"
#include "platform/host_sdl/sdl_host.h"
#include "platform/render/letterbox.h"

namespace ss::app {
namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr float kMaxFrameTime = 0.1f;  // longer gaps (a dragged window, a debugger) count as this
constexpr int kAutoplayTailFrames = 120;
constexpr uintmax_t kImageCacheBytes = uintmax_t(512) << 20;

// $XDG_CACHE_HOME/sugarspoon/images, or ~/.cache/sugarspoon/images; empty when
// neither is known. SUGARSPOON_IMAGE_CACHE names another folder ("" keeps none).
std::filesystem::path ImageCacheDir() {
  if (const char* own = std::getenv("SUGARSPOON_IMAGE_CACHE")) return own;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "sugarspoon" / "images";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".cache" / "sugarspoon" / "images";
  return {};
}

void Say(const std::string& text) { std::fprintf(stderr, "sugarspoon: %s\n", text.c_str()); }

// The per-user data folder SDL gives (made if missing); false, with a line to say,
// when it cannot be made. There is no fallback: a shared folder such as /tmp is lost
// at reboot and open to every user.
bool DefaultDataDir(std::filesystem::path* dir, std::string* error) {
  char* p = SDL_GetPrefPath("", "sugarspoon");
  if (!p) {
    *error = std::string("cannot make the data folder (") + SDL_GetError() + "); name one with --data-dir DIR";
    return false;
  }
  *dir = p;
  SDL_free(p);
  return true;
}

std::string Extension(const std::string& file) {
  std::string ext = std::filesystem::path(file).extension().string();
  for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext;
}

class Outputs {
 public:
  explicit Outputs(Engine& e) : e_(e) {}
  // Captures and dumps: missing folders are made, the file appears whole or not at all.
  bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string err;
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!WriteFileAtomically(p, BytesOf(bytes), &err)) {
      Say(path + ": " + err);
      return false;
    }
    e_.trace.Emit("file_written", {{"path", path}, {"bytes", bytes.size()}});
    return true;
  }

 private:
  Engine& e_;
};

// Whether writing to `out` would replace the preference file or a photo.
bool OverwritesSavedData(const std::filesystem::path& out, const std::filesystem::path& dataDir) {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::weakly_canonical(std::filesystem::absolute(out, ec), ec);
  const std::filesystem::path data = std::filesystem::weakly_canonical(std::filesystem::absolute(dataDir, ec), ec);
  if (target == data / "prefs.json") return true;
  const std::filesystem::path photos = data / "screenshots";
  auto [end, at] = std::mismatch(photos.begin(), photos.end(), target.begin(), target.end());
  return end == photos.end();
}

}  // namespace

int RunGame(const Options& opt, const char* argv0) {
  Engine& e = engine();
  e.scripts = ScriptRegistry{};
  RegisterGameScripts(e.scripts);
  const std::filesystem::path assetsRoot = FindAssetsRoot(argv0);
  e.assets.SetRoot(assetsRoot);
  std::string err;
  if (!e.LoadSceneList(&err)) {
    Say(err);
    return 1;
  }

  std::optional<ReplayPlayer> replay;
  if (!opt.replay.empty()) {
    std::vector<ReplayEvent> events;
    if (!LoadReplayFile(opt.replay, &events, &err)) {
      Say(err);
      return 1;
    }
    replay.emplace(std::move(events), opt.replay);
  }

  std::filesystem::path dataDir = opt.dataDir;
  if (dataDir.empty() && !DefaultDataDir(&dataDir, &err)) {
    Say(err);
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (!std::filesystem::is_directory(dataDir, ec)) {
    Say(dataDir.string() + ": cannot make the data folder");
    return 1;
  }
  e.dataDir = dataDir;
  // An output must not land on the saved data: the preferences or the photos.
  std::vector<std::string> outputs = {opt.trace, opt.frameTimes};
  for (auto& c : opt.captures) outputs.push_back(c.file);
  for (auto& d : opt.dumps) outputs.push_back(d.file);
  for (const std::string& out : outputs)
    if (!out.empty() && OverwritesSavedData(out, dataDir)) {
      Say(out + ": is the game's saved data (in " + dataDir.string() + "); choose another file");
      return 2;
    }

  TraceFile trace;
  if (!opt.trace.empty()) {
    if (!trace.Open(opt.trace, &err)) {
      Say(err);
      return 1;
    }
    e.trace.sink = [&trace](const nlohmann::json& rec) { trace.Write(rec); };
  }
  Logs().onLine = [&e](const LogLine& line) {
    nlohmann::json fields = {{"text", line.text}};
    if (line.error) fields["error"] = true;
    e.trace.Emit("log", std::move(fields));
  };

  e.prefs.Open(dataDir / "prefs.json");
  e.SetMuted(opt.mute || e.prefs.GetInt("SoundOff") == 1);
  e.Seed(opt.seed ? *opt.seed : std::random_device{}());
  // Before the first ad manager wakes: it starts the SDK with these.
  if (opt.adFill) AdsSettings::Current().sdk.fill = *opt.adFill;
  if (opt.adShowFailure) AdsSettings::Current().sdk.showFailure = *opt.adShowFailure;

  host::SdlHost sdl;
  host::HostConfig config;
  config.headless = opt.headless;
  config.width = opt.width;
  config.height = opt.height;
  config.pauseWhenUnfocused = !opt.autoplay && opt.replay.empty();
  config.windowClass = SUGARSPOON_APP_ID;
  if (!sdl.Start(config, assetsRoot, &err)) {
    Say(err);
    e.prefs.Finish();  // (opening may have written the file again)
    return 1;
  }
  // The sound device opens on its own thread (a missing one can take a tenth of a
  // second to give up); the first frames play silently until it is there.
  e.SetAudio(opt.headless ? std::make_unique<SilentAudio>() : host::MixerAudio::OpenInBackground());
  // Rasterised sprites are kept between runs in the user's cache folder; it is
  // trimmed to its size on a thread of its own once the first frame is out.
  const std::filesystem::path imageCache = ImageCacheDir();
  if (!imageCache.empty()) sdl.renderer().images().diskCache = imageCache;
  std::optional<host::CacheTrimmer> trim;
  e.host = sdl.Services(e);
  e.openUrl = [&e, headless = opt.headless](const std::string& url) {
    e.trace.Emit("url_opened", {{"url", url}});
    if (!headless && SDL_OpenURL(url.c_str()) != 0) Log("Cannot open " + url + ": " + SDL_GetError());
  };

  std::string scene = opt.scene;
  if (scene.empty()) scene = e.assets.Exists("scenes/1.MainMenu.json") ? "1.MainMenu" : "Demo";
  // Pictures are prepared ahead only when every frame is drawn; the first scene's
  // are read on the worker threads while it loads.
  sdl.renderer().images().prepareAhead = !opt.headless || !opt.frameTimes.empty();
  e.PrepareScene(scene);
  int status = 0;
  if (!e.SceneExists(scene)) {
    Say("no scene \"" + scene + "\" in assets/scenes/scenes.json");
    status = 1;
  } else if (!e.assets.Exists("scenes/" + scene + ".json")) {
    Say("assets/scenes/" + scene + ".json: no such scene file (in " + assetsRoot.string() + ")");
    status = 1;
  } else if (!e.LoadSceneNow(scene, LoadMode::Single, &err)) {
    Say("cannot start scene \"" + scene + "\"");
    status = 1;
  }
  sdl.renderer().images().FinishPrepared();

  std::unique_ptr<AutoPlayer> player;
  if (opt.autoplay) player = std::make_unique<AutoPlayer>(e);
  Outputs files(e);
  DrawList list;
  std::vector<uint8_t> pixels;
  // Headless in real time keeps 60 fps itself; so does a window whose present does not
  // wait for the display: a renderer that says so, a display faster than 65 Hz, or
  // one found out by measuring its presents (the pacer).
  const int hz = sdl.refreshRate();
  host::FramePacer pacer(hz >= 30 && hz <= 65 ? 1.0 / hz : kStep, sdl.vsync() && hz <= 65);
  bool pace = opt.headless ? !opt.fixedStep : pacer.ownTimer();
  const double step = opt.headless ? kStep : pacer.period();
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  double deadline = 0;
  long long frame = 0, ran = 0;
  int autoplayTail = -1;
  long long plays = 0;  // whole autoplays done
  std::ofstream times;
  if (!opt.frameTimes.empty()) {
    times.open(opt.frameTimes, std::ios::trunc);
    if (!times) {
      Say(opt.frameTimes + ": cannot write the frame times");
      status = 1;
    } else {
      times << "frame\tscene\tlogic_ms\tdraw_ms\tframe_ms\tunix_ms\tdrawn\twork_ms\tpresent_ms\n";
    }
  }

  while (status == 0) {
    FrameInput in;
    bool closed = false;
    sdl.PollEvents(in, &closed);
    if (closed) {
      e.Quit();
      break;
    }
    if (player) player->Feed(in);
    if (replay) replay->Feed(frame, in);
    sdl.UpdateScreenSize();

    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(kStep);
    if (!opt.fixedStep && frame > 0) dt = std::clamp(static_cast<float>(double(now - last) / freq), 0.f, kMaxFrameTime);
    last = now;
    e.Frame(in, dt, dt);
    ran = frame + 1;
    const Uint64 logicDone = SDL_GetPerformanceCounter();

    bool capture = std::any_of(opt.captures.begin(), opt.captures.end(), [&](auto& c) { return c.frame == frame; });
    const bool drawOffscreen = opt.headless && times.is_open();
    if (!opt.headless || capture || drawOffscreen) {
      e.BuildDrawList(list);
      Letterbox(list, sdl.view(), sdl.pixelWidth(), sdl.pixelHeight());
    }
    for (auto& d : opt.dumps)
      if (d.frame == frame) {
        std::string text = DumpState(e).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (!files.Write(d.file, std::vector<uint8_t>(text.begin(), text.end()))) status = 1;
      }
    for (auto& c : opt.captures)
      if (c.frame == frame) {
        std::vector<uint8_t> encoded;
        std::string format = Extension(c.file) == ".png" ? "png" : "jpg";
        if (!sdl.ReadBack(list, &pixels) ||
            !host::EncodeImage(pixels, list.width, list.height, format, 90, &encoded, &err)) {
          Say(c.file + ": cannot capture frame " + std::to_string(frame) + (err.empty() ? "" : ": " + err));
          status = 1;
        } else if (!files.Write(c.file, encoded)) {
          status = 1;
        }
      }
    bool shown = true;  // (a headless frame is not paced either way)
    bool drawn = true;
    if (!opt.headless) {
      drawn = shown = sdl.Present(list);
      if (shown && !pace) {
        pacer.Shown(double(SDL_GetPerformanceCounter()) / freq);
        if (pacer.ownTimer()) {
          pace = true;
          Log("Display: the present does not wait for the display (" + sdl.rendererName() +
              "); the game keeps its rate itself");
        }
      }
    } else if (drawOffscreen) {
      drawn = sdl.DrawOffscreen(list);
    } else if (capture) {
      sdl.renderer().EndFrame();
    }
    if (times.is_open()) {
      const Uint64 done = SDL_GetPerformanceCounter();
      const auto& scenes = e.loadedScenes();
      auto ms = [freq](Uint64 a, Uint64 b) { return double(b - a) * 1000.0 / double(freq); };
      const double unixMs = std::chrono::duration<double, std::milli>(
                                std::chrono::system_clock::now().time_since_epoch()).count();
      // frame_ms holds the display's wait in a window; work_ms is the frame without
      // the present (the game's own work), present_ms the present alone.
      const double presentMs = opt.headless ? 0.0 : sdl.lastPresentSeconds() * 1000.0;
      char line[160];
      std::snprintf(line, sizeof line, "\t%.3f\t%.3f\t%.3f\t%.1f\t%d\t%.3f\t%.3f\n", ms(now, logicDone),
                    ms(logicDone, done), ms(now, done), unixMs, drawn ? 1 : 0, ms(now, done) - presentMs, presentMs);
      times << frame << '\t' << (scenes.empty() ? std::string("-") : scenes.front().name) << line;
    }
    if (!trace.Flush()) break;
    if (frame == 0 && !imageCache.empty()) trim.emplace(imageCache, kImageCacheBytes);

    if (e.quitRequested()) break;
    ++frame;
    if (opt.frames > 0 && frame >= opt.frames) {
      e.Quit();
      break;
    }
    if (player && player->finished()) {
      // Let the last scene's ending show before stopping.
      if (autoplayTail < 0) autoplayTail = kAutoplayTailFrames;
      if (--autoplayTail <= 0) {
        if (++plays >= opt.autoplayLoops) {
          e.Quit();
          break;
        }
        // Another play from the start, as a new child would have it: the progress
        // forgotten (the sound choice kept), the start scene loaded again.
        const bool soundOff = e.prefs.GetInt("SoundOff") == 1;
        e.prefs.DeleteAll();
        if (soundOff) e.prefs.SetInt("SoundOff", 1);
        Log("Autoplay: play " + std::to_string(plays + 1) + " of " + std::to_string(opt.autoplayLoops) +
            " starts at frame " + std::to_string(frame));
        player.reset();
        if (!e.LoadSceneNow(scene, LoadMode::Single, &err)) {
          Say("cannot start scene \"" + scene + "\" again");
          status = 1;
          break;
        }
        player = std::make_unique<AutoPlayer>(e);
        autoplayTail = -1;
      }
    }
    // A frame not shown (the same as the last) has no display to wait for.
    if (pace || !shown) {
      double t = double(SDL_GetPerformanceCounter()) / freq;
      deadline = (deadline == 0 || t > deadline + step) ? t + step : deadline + step;
      if (deadline > t) SDL_Delay(static_cast<Uint32>((deadline - t) * 1000));
    }
  }

  if (status == 0) {
    for (auto& c : opt.captures)
      if (c.frame >= ran) {
        Say("--capture " + std::to_string(c.frame) + ":" + c.file + ": the run ended before that frame");
        status = 1;
      }
    for (auto& d : opt.dumps)
      if (d.frame >= ran) {
        Say("--dump " + std::to_string(d.frame) + ":" + d.file + ": the run ended before that frame");
        status = 1;
      }
    if (replay && replay->failures() > 0) {
      Say(std::to_string(replay->failures()) + " replay event(s) could not be played (see the log above)");
      status = 1;
    }
  }

  sdl.FinishPictures();  // a photo still being read back is saved all the same
  e.prefs.Finish();  // no flush left half-done, nor its thread running, at the exit
  trace.Flush();
  e.trace.sink = nullptr;
  Logs().onLine = nullptr;
  e.host = {};
  e.openUrl = nullptr;
  e.Reset();  // scenes and sound go before the window and the device
  if (!trace.Close()) {
    Say(opt.trace + ": cannot write the trace file (is the disk full?); the trace is cut short");
    status = 1;
  }
  return status;
}

}  // namespace ss::app
