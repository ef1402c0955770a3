// Engine: the frame loop and the services every script reaches — clock, input,
// tweens, routines, the scene graph and scene manager, preferences, audio, assets,
// random numbers, log and trace. One engine per process, reached through engine().
//
// The order of work in one frame (Engine::Frame) is the one written in Frame():
//   1. clock and input            (time advances; the frame's pointer events fold in)
//   2. UI buttons                 (press + release on a button clicks it)
//   3. pending scene loads        (replace or add; Awake of the new scripts)
//   4. Start of scripts that have not started
//   5. Update of every enabled script on an active object, in scene order
//   6. routines whose wait is over
//   7. tweens (and their WhenDone callbacks)
//   8. animators
//   9. particles and mask painting
//  10. GUI passes: layout, repaint, and one more per input event (OnGUI)
//  11. audio backend tick
//  12. objects destroyed this frame are freed
// A paused frame (SetPaused) does 1 without advancing game or real time, 5 for
// the scripts that run while paused, and 12.
// Drawing (BuildDrawList) reads the state after Frame().
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/files/asset_store.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/settings.h"
#include "platform/render/draw_list.h"
#include "platform/render/host_services.h"
#include "platform/routine/routine.h"
#include "platform/scene/script_registry.h"
#include "platform/scene/world.h"
#include "platform/trace/trace.h"
#include "platform/tween/tween.h"

namespace ss {

class Camera;
class Behaviour;

struct Clock {
  double time = 0;       // game time, seconds
  double realTime = 0;   // real time since start, seconds
  float deltaTime = 0;   // game time of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  long long frameCount = 0;
};

enum class LoadMode { Single, Additive };

// Why the game stands still: its window is away (minimised or out of focus), or
// a full-screen ad is showing. Paused while any reason holds.
enum class PauseReason { Window = 1, FullScreenAd = 2 };

struct LoadedScene {
  int id;
  std::string name;
};

class Engine {
 public:
  Engine();
  ~Engine();

  Clock clock;
  Input input;
  TweenEngine tweens;
  RoutineScheduler routines;
  World world;
  Prefs prefs;
  Settings settings;  // a grown-up's choices and the window, beside the preferences
  AssetStore assets;
  ScriptRegistry scripts;
  Trace trace;
  Gui gui;
  Random random{1};          // the scripts' random numbers
  Random particleRandom{2};  // the particles' own stream
  std::filesystem::path dataDir;  // the persistent data folder
  HostServices host;              // set by the desktop host; empty in plain tests

  void SetAudio(std::unique_ptr<AudioBackend> backend);
  AudioBackend& audio() { return *audio_; }
  void Seed(uint64_t seed);

  // Scene list (build order) from assets/scenes/scenes.json.
  bool LoadSceneList(std::string* error);
  const std::vector<std::string>& sceneList() const { return sceneList_; }
  bool SceneExists(const std::string& name) const;

  // Asynchronous load: takes effect in step 3 of the next frame.
  void LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
  // Synchronous load: takes effect now (the back key's load). False with a logged error on failure.
  bool LoadSceneNow(const std::string& name, LoadMode mode = LoadMode::Single, std::string* error = nullptr);
  // Says which scene comes next, ahead of loading it (while a curtain or fader
  // closes), so the host can get its pictures ready. Loading needs no such word.
  void PrepareScene(const std::string& name);
  const std::vector<LoadedScene>& loadedScenes() const { return loaded_; }
  bool IsLoaded(const std::string& name) const;
  int activeSceneId() const { return loaded_.empty() ? -1 : loaded_.front().id; }
  int dontDestroySceneId() const { return 0; }
  void KeepAcrossScenes(SceneObject* o);  // the object survives scene changes

  Camera* mainCamera() const;
  void Frame(const FrameInput& in, float dt, float realDt);
  void BuildDrawList(DrawList& out) const;

  // While paused, a frame only takes the input and runs the scripts that run
  // while paused: game time, the other scripts, routines, tweens, animators,
  // particles, the GUI and sound hold where they are. Traced as "paused" and
  // "resumed".
  void SetPaused(PauseReason reason, bool on);
  bool paused() const { return pauseReasons_ != 0; }

  // All sound off, or on again; kept for the audio backend set later. The
  // sound on/off key (FrameInput::muteKey) switches it and remembers the choice
  // in the preference "SoundOff".
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  // 1, or 0 while the settings switch music (or the sounds) off; the M key's
  // all-off stands beside it.
  float SoundChoiceVolume(bool music) const { return (music ? settings.music() : settings.sounds()) ? 1.f : 0.f; }

  void Quit();
  bool quitRequested() const { return quit_; }
  // Hooks for the host.
  std::function<void(const std::string& url)> openUrl;
  // Fullscreen on or off (the settings panel); none headless and in plain tests.
  std::function<void(bool fullscreen)> setFullscreen;
  std::function<bool()> fullscreen;

  // Back to a fresh state (tests): no scenes, no tweens, no routines, time zero.
  void Reset();

 private:
  void ApplyPendingLoads();
  bool DoLoad(const std::string& name, LoadMode mode, std::string* error);
  void AwakeTree(SceneObject* o);
  void RunStarts();
  void RunUpdates(bool pausedOnly = false);
  void RunGuiPasses();
  void AdvanceAnimatorsAndParticles();
  void HandleButtons();
  void CollectBehaviours(std::vector<Behaviour*>& out) const;
  template <class Fn>
  void Guarded(Behaviour* b, const char* what, Fn&& fn);

  std::unique_ptr<AudioBackend> audio_;
  std::vector<std::string> sceneList_;
  std::vector<LoadedScene> loaded_;
  struct PendingLoad { std::string name; LoadMode mode; };
  std::vector<PendingLoad> pending_;
  int nextSceneId_ = 1;
  bool quit_ = false;
  int pauseReasons_ = 0;
  bool muted_ = false;
  Ref<Component> pressedButton_;
  std::vector<Behaviour*> scratch_;
};

Engine& engine();

}  // namespace ss
