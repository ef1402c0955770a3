// Start-up, the frame loop and shut-down.
#include "app/game_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include "ads/ads_settings.h"
#include "app/script_list.h"
#include "app/line_file.h"
#include "app/output_check.h"
#include "platform/automation/replay.h"
#include "platform/autoplay/auto_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/state_dump.h"
#include "platform/files/atomic_file.h"
#include "platform/files/folder_lock.h"
#include "platform/host_sdl/cache_trimmer.h"
#include "platform/host_sdl/frame_pacer.h"
#include "platform/host_sdl/image_codec.h"
#include "platform/host_sdl/mixer_audio.h"
#include "platform/host_sdl/sdl_host.h"
#include "platform/i18n/languages.h"
#include "platform/i18n/locale_dirs.h"
#include "platform/i18n/translator.h"
#include "platform/render/letterbox.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/host_web/browser_page.h"
#endif

namespace ss::app {
namespace {

// Brings the engine up in a fixed order (scripts, assets, data folder, trace, preferences, SDL
// host, first scene), then plays it frame by frame. Each pass gathers input, runs one engine
// frame, writes the dumps and captures due, draws, and waits if the display does not set the pace.
// The engine is shared and outlives the run, while the trace file, the host and the player are
// locals it is lent. The end of RunGame therefore takes its hooks away again before those locals
// go.
constexpr double kStep = 1.0 / 60.0;
constexpr float kMaxFrameTime = 0.1f;  // longer gaps (a dragged window, a debugger) count as this
// Frames still played after the autoplayer has finished: 120 at 60 a second is two seconds.
constexpr int kAutoplayTailFrames = 120;
// 512 shifted left by 20 is 536,870,912 bytes, the size the disk cache is trimmed to at start-up.
constexpr uintmax_t kImageCacheBytes = uintmax_t(512) << 20;

// The folder the image cache is given: $XDG_CACHE_HOME/sugarspoon, or
// ~/.cache/sugarspoon; empty when neither is known. SUGARSPOON_IMAGE_CACHE names
// another folder ("" keeps none). The cache keeps to a folder of its own inside it
// (host::CacheFolderIn: images/).
std::filesystem::path ImageCacheGiven() {
  if (const char* own = std::getenv("SUGARSPOON_IMAGE_CACHE")) return own;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg) return std::filesystem::path(xdg) / "sugarspoon";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".cache" / "sugarspoon";
  return {};
}

void Say(const std::string& text) { std::fprintf(stderr, "sugarspoon: %s\n", text.c_str()); }

// The image cache's own folder in the one it is given, which is a folder or not
// there yet; empty (and one line) when a link or a file has taken its place.
std::filesystem::path ImageCacheFolder(const std::filesystem::path& given) {
  const std::filesystem::path own = host::CacheFolderIn(given);
  std::error_code ec;
  const auto type = std::filesystem::symlink_status(own, ec).type();
  if (type == std::filesystem::file_type::directory || type == std::filesystem::file_type::not_found) return own;
  Log("Image cache: " + own.string() + " is not a folder (" +
      (type == std::filesystem::file_type::symlink ? "a link" : "a file") + "); no pictures are kept on disk");
  return {};
}

// One game at a time on a data folder: a second one would undo the first one's
// saves. False (said) when another game holds it.
bool LockDataFolder(FolderLock& lock, const std::filesystem::path& dataDir) {
  std::string why;
  switch (lock.Take(dataDir, &why)) {
    case FolderLock::Result::kTaken:
      break;
    case FolderLock::Result::kHeld:
      Say("the game is already running on the data folder " + dataDir.string() + " (" + why +
          "); close it first, or give this one another --data-dir");
      return false;
    case FolderLock::Result::kNotPossible:
      Say("the data folder cannot be locked (" + why + "); a second game on it would not be noticed");
      break;
  }
  return true;
}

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

// Keeps the dot: "shot.PNG" gives ".png". The cast to unsigned char matters because tolower is
// undefined for negative char values, which non-ASCII names can hold.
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
    // The error code is not looked at: if the folder could not be made, the write below fails and
    // reports it.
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

// One run of the game, from start-up to shut-down, a frame at a time: the desktop
// loops over its frames, a web page runs them from the browser's animation frames.
class GameRun {
 public:
  GameRun(const Options& options, const char* argv0) : opt(options), argv0_(argv0 ? argv0 : "") {}
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // Sets the game up and loads the first scene; an exit status when the run ends
  // before its first frame.
  std::optional<int> Start();
  // One frame; false when the run is over.
  bool Frame();
  // After the last frame (or a failed start scene): the exit status.
  int Finish();
  // Waits out what is left of the last frame's 1/60 s, when the run paces itself.
  void Pace();

 private:
  // What else the cache's folders hold, once the trim has looked: one line.
  void SayTrimNote() {
    if (!trim) return;
    if (std::string note = trim->TakeNote(); !note.empty()) Log(note);
  }

  const Options opt;
  const std::string argv0_;
  Engine& e = engine();
  std::filesystem::path assetsRoot;
  std::string err;
  std::optional<ReplayPlayer> replay;
  LineFile trace{"the trace file"};
  FolderLock lock;
  host::SdlHost sdl;
  std::filesystem::path imageCache;
  std::optional<host::CacheTrimmer> trim;
  std::string scene;
  int status = 0;
  std::unique_ptr<AutoPlayer> player;
  Outputs files{e};
  DrawList list;
  std::vector<uint8_t> pixels;
  bool pace = false;
  // Measures whether a window's present waits for the display (a renderer may say it
  // does and not); made once the window is open.
  std::optional<host::FramePacer> pacer;
  double step = kStep;  // the pace's period: the display's, or 1/60 s
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = 0;
  double deadline = 0;
  long long frame = 0, ran = 0;
  int autoplayTail = -1;
  long long plays = 0;  // whole autoplays done
  LineFile times{"the frame times"};
  bool keepsPlacement = false;
  bool wasShown_ = true;
};

std::optional<int> GameRun::Start() {
  const char* argv0 = argv0_.empty() ? nullptr : argv0_.c_str();
  e.scripts = ScriptRegistry{};
  RegisterGameScripts(e.scripts);
  assetsRoot = FindAssetsRoot(argv0);
  e.assets.SetRoot(assetsRoot);
  if (!e.LoadSceneList(&err)) {
    Say(err);
    return 1;
  }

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
  if (!LockDataFolder(lock, dataDir)) return 1;
  // No output may land on what the run reads, on another output or on the saved data.
  if (std::string refused = RefusedOutput(opt, dataDir, assetsRoot); !refused.empty()) {
    Say(refused);
    return 2;
  }

  if (!opt.trace.empty()) {
    if (!trace.Open(opt.trace, &err)) {
      Say(err);
      return 1;
    }
    e.trace.sink = [this](const nlohmann::json& rec) { trace.WriteRecord(rec); };
  }
  Logs().onLine = [this](const LogLine& line) {
    nlohmann::json fields = {{"text", line.text}};
    if (line.error) fields["error"] = true;
    e.trace.Emit("log", std::move(fields));
  };
  // A run killed while it wrote a photo left its hidden temporary; its writer is gone.
  if (int stale = RemoveStaleTemporaries(dataDir / "screenshots"))
    Log("Screenshots: removed " + std::to_string(stale) + " unfinished picture file(s) a stopped run left");

  e.prefs.Open(dataDir / "prefs.json");
  e.settings.Open(dataDir / Settings::kFileName);
  // Before the first scene loads: its texts are translated as it loads.
  // --lang for this run, else a grown-up's choice in the settings, else the system's.
  std::string language = opt.lang.empty() ? e.settings.language() : opt.lang;
  if (language.empty()) language = i18n::SystemLanguage();
  i18n::Translations().Choose(language, i18n::LocaleDirs(argv0));
  e.SetMuted(opt.mute || e.prefs.GetInt("SoundOff") == 1);
  e.Seed(opt.seed ? *opt.seed : std::random_device{}());
  // Before the first ad manager wakes: it starts the SDK with these.
  if (opt.adFill) AdsSettings::Current().sdk.fill = *opt.adFill;
  if (opt.adShowFailure) AdsSettings::Current().sdk.showFailure = *opt.adShowFailure;

  host::HostConfig config;
  config.headless = opt.headless;
  config.width = opt.width;
  config.height = opt.height;
  config.pauseWhenUnfocused = !opt.autoplay && opt.replay.empty();
  config.windowClass = SUGARSPOON_APP_ID;
  // The window opens where it was left, or as large as the screen allows.
  keepsPlacement = !opt.headless && !opt.sizeGiven;
  config.fitDisplay = keepsPlacement;
  config.saved = e.settings.window();
  if (!sdl.Start(config, assetsRoot, &err)) {
    Say(err);
    e.prefs.Finish();  // (opening may have written the file again)
    return 1;
  }
  // The sound device opens on its own thread (a missing one can take a tenth of a
  // second to give up); the first frames play silently until it is there.
#ifdef __EMSCRIPTEN__
  // A page's sound (Web Audio) belongs to its main thread, and opens at once there.
  e.SetAudio(opt.headless ? std::make_unique<SilentAudio>() : host::MixerAudio::OpenOrSilent());
#else
  e.SetAudio(opt.headless ? std::make_unique<SilentAudio>() : host::MixerAudio::OpenInBackground());
#endif
  // Rasterised sprites are kept between runs in the user's cache folder; it is
  // trimmed to its size on a thread of its own once the first frame is out.
  imageCache = ImageCacheGiven();
  if (!imageCache.empty()) sdl.renderer().images().diskCache = ImageCacheFolder(imageCache);
  if (sdl.renderer().images().diskCache.empty()) imageCache.clear();
  e.host = sdl.Services(e);
  if (!opt.headless) {
    e.fullscreen = [this] { return sdl.fullscreen(); };
    e.setFullscreen = [this](bool on) {
      sdl.SetFullscreen(on);
      if (keepsPlacement) e.settings.SetWindow(sdl.Placement());
    };
  }
  e.openUrl = [this, headless = opt.headless](const std::string& url) {
    e.trace.Emit("url_opened", {{"url", url}});
    if (!headless && SDL_OpenURL(url.c_str()) != 0) Log("Cannot open " + url + ": " + SDL_GetError());
  };

  scene = opt.scene;
  if (scene.empty()) scene = e.assets.Exists("scenes/1.MainMenu.json") ? "1.MainMenu" : "Demo";
  // Pictures are prepared ahead only when every frame is drawn; the first scene's
  // are read on the worker threads while it loads.
  sdl.renderer().images().prepareAhead = !opt.headless || !opt.frameTimes.empty();
  // (A run that captures frames has each of them exact.)
  sdl.renderer().images().standIns = !opt.headless && opt.captures.empty();
  e.PrepareScene(scene);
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
  if (status == 0 && sdl.renderer().images().prepareAhead) {
    // Before the first frame, only the pictures it shows become textures (making
    // one costs about a millisecond a megabyte on llvmpipe); the scene's others,
    // on their way already, come a few a frame from the second frame on.
    e.BuildDrawList(list);
    Letterbox(list, sdl.view(), sdl.pixelWidth(), sdl.pixelHeight());
    sdl.renderer().MakeReady(list);
    sdl.Rehearse(list);
  }

  e.clock.fixedStep = opt.fixedStep;
  if (opt.autoplay) player = std::make_unique<AutoPlayer>(e);
  // Headless in real time keeps 60 fps itself; so does a window whose present does not
  // wait for the display: a renderer that says so, a display faster than 65 Hz, or
  // one found out by measuring its presents (the pacer).
  const int hz = sdl.refreshRate();
  pacer.emplace(hz >= 30 && hz <= 65 ? 1.0 / hz : kStep, sdl.vsync() && hz <= 65);
  pace = opt.headless ? !opt.fixedStep : pacer->ownTimer();
  step = opt.headless ? kStep : pacer->period();
  last = SDL_GetPerformanceCounter();
  if (!opt.frameTimes.empty()) {
    if (!times.Open(opt.frameTimes, &err)) {
      Say(err);
      status = 1;
    } else {
      times.Write("frame\tscene\tlogic_ms\tdraw_ms\tframe_ms\tunix_ms\tdrawn\twork_ms\tpresent_ms\n");
    }
  }
  return std::nullopt;
}

bool GameRun::Frame() {
  if (status != 0) return false;
  FrameInput in;
  bool closed = false;
#ifdef __EMSCRIPTEN__
  // In the browser a replay plays as touches and the Escape key on the page.
  host::web::BeforeFrame(frame);
  if (replay) {
    FrameInput replayed;
    replay->Feed(frame, replayed);
    host::web::SendAsBrowserInput(replayed, sdl.view());
  }
  const bool browserShows = host::web::FrameShown(opt.fixedStep);
#else
  constexpr bool browserShows = true;
#endif
  sdl.PollEvents(in, &closed);
  if (closed) {
    e.Quit();
    return false;
  }
  if (player) player->Feed(in);
#ifndef __EMSCRIPTEN__
  if (replay) replay->Feed(frame, in);
#endif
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
  const bool present = !opt.headless && browserShows;  // (a browser shows a burst's last frame)
  if (present || capture || drawOffscreen) {
    sdl.UpdateScreenSize();  // (a banner shown this frame asks for its band)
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
  if (present) {
    drawn = shown = sdl.Present(list);
#ifndef __EMSCRIPTEN__  // (a page is paced by the browser's frames)
    if (shown && !pace) {
      pacer->Shown(double(SDL_GetPerformanceCounter()) / freq);
      if (pacer->ownTimer()) {
        pace = true;
        Log("Display: the present does not wait for the display (" + sdl.rendererName() +
            "); the game keeps its rate itself");
      }
    }
#endif
  } else if (drawOffscreen) {
    drawn = sdl.DrawOffscreen(list);
  } else if (capture) {
    sdl.renderer().EndFrame();
  }
  if (!opt.headless && !present) drawn = false;
  if (times.is_open()) {
    const Uint64 done = SDL_GetPerformanceCounter();
    const auto& scenes = e.loadedScenes();
    auto ms = [freq = freq](Uint64 a, Uint64 b) { return double(b - a) * 1000.0 / double(freq); };
    const double unixMs = std::chrono::duration<double, std::milli>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    // frame_ms holds the display's wait in a window; work_ms is the frame without
    // the present (the game's own work), present_ms the present alone.
    const double presentMs = opt.headless ? 0.0 : sdl.lastPresentSeconds() * 1000.0;
    char line[160];
    std::snprintf(line, sizeof line, "\t%.3f\t%.3f\t%.3f\t%.1f\t%d\t%.3f\t%.3f\n", ms(now, logicDone),
                  ms(logicDone, done), ms(now, done), unixMs, drawn ? 1 : 0, ms(now, done) - presentMs, presentMs);
    times.Write(std::to_string(frame) + '\t' + (scenes.empty() ? std::string("-") : scenes.front().name) + line);
  }
  // A line output that cannot be written (a full disk) ends the run: it is said in Finish.
  if (!trace.Flush() || !times.Flush()) return false;
  if (frame == 0 && !imageCache.empty()) trim.emplace(imageCache, kImageCacheBytes);
  SayTrimNote();

  if (e.quitRequested()) return false;
  ++frame;
  if (opt.frames > 0 && frame >= opt.frames) {
    e.Quit();
    return false;
  }
  if (player && player->finished()) {
    // Let the last scene's ending show before stopping.
    if (autoplayTail < 0) autoplayTail = kAutoplayTailFrames;
    if (--autoplayTail <= 0) {
      if (++plays >= opt.autoplayLoops) {
        e.Quit();
        return false;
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
        return false;
      }
      player = std::make_unique<AutoPlayer>(e);
      autoplayTail = -1;
    }
  }
  wasShown_ = shown;
  return status == 0;
}

void GameRun::Pace() {
  // A frame not shown (the same as the last) has no display to wait for.
  if (pace || !wasShown_) {
    double t = double(SDL_GetPerformanceCounter()) / freq;
    deadline = (deadline == 0 || t > deadline + step) ? t + step : deadline + step;
    if (deadline > t) SDL_Delay(static_cast<Uint32>((deadline - t) * 1000));
  }
}

int GameRun::Finish() {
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

  if (keepsPlacement) e.settings.SetWindow(sdl.Placement());
  sdl.FinishPictures();  // a photo still being read back is saved all the same
  e.FinishBackgroundWork();  // (a run that quit has done so before its "quit" record)
  if (trim) trim->Wait();
  SayTrimNote();
  e.prefs.Finish();  // no flush left half-done, nor its thread running, at the exit
  trace.Flush();
  e.trace.sink = nullptr;
  Logs().onLine = nullptr;
  e.host = {};
  e.openUrl = nullptr;
  e.setFullscreen = nullptr;
  e.fullscreen = nullptr;
  e.Reset();  // scenes and sound go before the window and the device
  for (LineFile* file : {&trace, &times})
    if (!file->Close()) {
      Say(file->CutShort());
      status = 1;
    }
  return status;
}

}  // namespace

int RunGame(const Options& opt, const char* argv0) {
  auto run = std::make_unique<GameRun>(opt, argv0);
  if (std::optional<int> ended = run->Start()) return *ended;
  while (run->Frame()) run->Pace();
  return run->Finish();
}

#ifdef __EMSCRIPTEN__
namespace {

GameRun* browserRun = nullptr;
void (*browserEnded)(int) = nullptr;

// One browser frame: one game frame, or under fixed-step a burst of them.
void BrowserFrame() {
  if (!browserRun) return;
  host::web::BurstBegins();
  while (browserRun->Frame())
    if (host::web::BurstOver()) return;
  emscripten_cancel_main_loop();
  host::web::OnPageHidden(nullptr);
  const int status = browserRun->Finish();
  delete browserRun;
  browserRun = nullptr;
  browserEnded(status);
}

}  // namespace

void StartGameInBrowser(const Options& opt, const char* argv0, void (*ended)(int status)) {
  browserRun = new GameRun(opt, argv0);
  browserEnded = ended;
  if (std::optional<int> early = browserRun->Start()) {
    delete browserRun;
    browserRun = nullptr;
    ended(*early);
    return;
  }
  host::web::OnPageHidden(&BrowserFrame);
  emscripten_set_main_loop(&BrowserFrame, 0, true);  // (does not return: main's stack is let go)
}
#endif

}  // namespace ss::app
