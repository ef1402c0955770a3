// EngineDriver: drives the real engine from a test, with the script classes that
// the caller registers (app/game_driver.h registers all of the game's). It loads
// scenes from assets/, steps frames in fixed step (1/60 s), presses, moves and releases the pointer at
// world points or objects, and keeps what was played, logged, loaded and stored.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace ss {

class EngineDriver {
 public:
  static constexpr float kStep = 1.f / 60.f;
  // A fresh engine with the assets of this source tree and an empty data folder
  // (or the given one, to test restarts).
  using ScriptRegistration = void (*)(ScriptRegistry&);
  explicit EngineDriver(ScriptRegistration registerScripts,
                        std::optional<std::filesystem::path> dataDir = std::nullopt);
  ~EngineDriver();

  Engine& e() { return engine(); }
  bool LoadScene(const std::string& name);  // at once; fails the way the game would
  void Step(int frames = 1);
  void StepSeconds(float seconds);  // game seconds in fixed steps
  // Steps until cond holds (true) or the frame budget runs out (false).
  bool StepUntil(const std::function<bool()>& cond, int maxFrames = 6000);

  // Pointer, in world coordinates; each call queues the event for the next frame.
  void Press(Vec3 world);
  void Move(Vec3 world);
  void Release();
  void PressAt(const std::string& path) { Press(PositionOf(path)); }
  // Press and release in one frame.
  void Tap(Vec3 world);
  void TapAt(const std::string& path) { Tap(PositionOf(path)); }
  // Press at from, move in `frames` steps to to (one frame each), keep holding.
  void Drag(Vec3 from, Vec3 to, int frames = 10);
  void Back();  // pressed and let go in one frame
  // The back key goes down (and stays down) or comes up, next frame.
  void BackDown() { next_.back = true; }
  void BackUp() { next_.backUp = true; }
  // The window goes away (minimised, out of focus) or comes back, next frame.
  void WindowActive(bool active) { next_.windowActive = active; }
  // The sound on/off key, next frame.
  void MuteKey() { next_.muteKey = true; }
  // The keyboard's focus keys: Tab (+1) or shift-Tab (-1), Enter down and up.
  void FocusKey(int step) { next_.focusStep += step; }
  void EnterDown() { next_.enterDown = true; }
  void EnterUp() { next_.enterUp = true; }

  SceneObject* Find(const std::string& path) const;
  Vec3 PositionOf(const std::string& path) const;
  template <class T>
  T* Script() const {
    T* found = nullptr;
    engine().world.Walk([&](SceneObject* o) {
      if (!found) found = o->GetComponent<T>();
      return !found;
    });
    return found;
  }

  // What happened.
  struct SoundEvent { long long frame; std::string kind, clip; };
  const std::vector<SoundEvent>& sounds() const { return sounds_; }
  int CountSounds(const std::string& kind, const std::string& clip = "") const;
  const std::vector<nlohmann::json>& trace() const { return trace_; }
  std::vector<std::string> scenesLoaded() const;
  std::vector<std::pair<std::string, int>> prefWrites() const;
  bool Logged(const std::string& text) const { return Logs().Contains(text); }
  size_t errorCount() const { return Logs().errorCount() - errorsAtStart_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  Vec3 ScreenOf(Vec3 world) const;

 private:
  void Queue(PointerEvent::Type type, Vec3 world);
  FrameInput next_;
  std::vector<SoundEvent> sounds_;
  std::vector<nlohmann::json> trace_;
  std::filesystem::path dataDir_;
  bool ownsDataDir_ = false;
  size_t errorsAtStart_ = 0;
};


}  // namespace ss
