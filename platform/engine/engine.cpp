// The frame loop, the scene manager and script lifecycle.
#include "platform/engine/engine.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/mask_paint/mask_paint.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/camera.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/widgets.h"

namespace ss {

// Holds the one engine, loads scenes and runs the game frame by frame. LoadScene queues a scene
// that Frame later takes up through ApplyPendingLoads, while LoadSceneNow loads at once; both end
// in DoLoad. Frame sets the clock and input first, then runs buttons, loads, scripts, routines,
// tweens, animation, GUI and audio in a fixed order. The script passes gather their behaviours
// first and test each again just before calling it, since scripts may destroy or disable one
// another. Destroyed objects are freed at the end of the frame, after those gathered pointers are
// done with.
Engine& engine() {
  static Engine e;
  return e;
}

Engine::Engine() : audio_(std::make_unique<SilentAudio>()) {
  // Tracing is tested first so that the object's path is not built for each activation when nobody
  // records it.
  world.onSetActive = [this](SceneObject* o, bool active) {
    if (trace.enabled()) trace.Emit(active ? "activated" : "deactivated", {{"path", o->Path()}});
  };
  prefs.onSet = [this](const std::string& k, int v) { trace.Emit("pref_set", {{"key", k}, {"value", v}}); };
  settings.onSet = [this](const std::string& k, const nlohmann::json& v) {
    trace.Emit("setting_set", {{"key", k}, {"value", v}});
    // Music or sounds switched: what plays now takes its new volume.
    if (k == "music" || k == "sounds")
      world.Walk([](SceneObject* o) {
        for (auto& c : o->components())
          if (auto* a = dynamic_cast<AudioSource*>(c.get())) a->RefreshVolume();
        return true;
      });
  };
}

// Both are cleared in the body, while the engine's members still exist; the members themselves are
// destroyed after it.
Engine::~Engine() {
  // Scripts and sources may still call into the engine while they go.
  routines.Clear();
  tweens.Clear();
}

// A null backend becomes SilentAudio, so `audio_` can be used without a test. The new backend is
// told the current mute and pause state, which had been given to the old one.
void Engine::SetAudio(std::unique_ptr<AudioBackend> backend) {
  audio_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
  audio_->SetMuted(muted_);
  if (paused()) audio_->SetPaused(true);
}

// An unchanged value returns early, so the trace records real switches. Nothing is saved here;
// Frame writes the preference when the mute key is used.
void Engine::SetMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  audio_->SetMuted(muted_);
  trace.Emit("sound_switched", {{"on", !muted_}});
}

// One seed sets both streams: 1 gives scripts 1 and particles 1 * 7919 + 17 = 7936. Unsigned
// arithmetic wraps for very large seeds, so they still give a fixed result.
void Engine::Seed(uint64_t seed) {
  random.Seed(seed);
  particleRandom.Seed(seed * 7919 + 17);
}

void Behaviour::OnEnable() {
  if (!awoken_) {
    // Set before the call, so Awake is not run a second time even if it throws. OnEnabled still
    // follows a failed Awake.
    awoken_ = true;
    try {
      Awake();
    } catch (const std::exception& e) {
      LogError(std::string("Exception in ") + TypeName() + ".Awake on " + object()->Path() + ": " + e.what());
    }
  }
  try {
    OnEnabled();
  } catch (const std::exception& e) {
    LogError(std::string("Exception in ") + TypeName() + ".OnEnable on " + object()->Path() + ": " + e.what());
  }
}

// Keeps one script's exception from ending the frame for the others; a NoneReference is caught
// here too, being a std::logic_error. `b` must still be in memory after `fn`, because the message
// reads its type and path.
template <class Fn>
void Engine::Guarded(Behaviour* b, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogError(std::string("Exception in ") + b->TypeName() + "." + what + " on " + b->object()->Path() + ": " + e.what());
  }
}

// ---------------------------------------------------------------- scenes

bool Engine::LoadSceneList(std::string* error) {
  // Until this has succeeded there are no names for SceneExists to find, and loads are refused.
  std::string text;
  if (!assets.ReadText("scenes/scenes.json", &text, error)) return false;
  // With exceptions off, bad JSON gives a discarded value instead of throwing. contains() is false
  // for anything but an object, so a bare array is turned down as well.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    *error = "assets/scenes/scenes.json: expected {\"scenes\": [names...]}";
    return false;
  }
  sceneList_.clear();
  for (auto& n : doc["scenes"]) {
    if (!n.is_string()) {
      *error = "assets/scenes/scenes.json: scene names must be strings";
      return false;
    }
    sceneList_.push_back(n.get<std::string>());
  }
  return true;
}

bool Engine::SceneExists(const std::string& name) const {
  return std::find(sceneList_.begin(), sceneList_.end(), name) != sceneList_.end();
}

bool Engine::IsLoaded(const std::string& name) const {
  return std::any_of(loaded_.begin(), loaded_.end(), [&](const LoadedScene& s) { return s.name == name; });
}

// The load waits for ApplyPendingLoads. Asked for by a button's click, it happens in the same
// frame, as buttons come first; asked for in an Update, it happens in the next frame. While the
// game is paused the queue waits.
void Engine::LoadScene(const std::string& name, LoadMode mode) {
  if (!SceneExists(name)) {
    LogError("Scene \"" + name + "\" cannot be loaded: it is not in the scene list");
    return;
  }
  pending_.push_back({name, mode});
  PrepareScene(name);  // a frame's start, when nobody said so earlier
}

void Engine::PrepareScene(const std::string& name) {
  if (!host.prepareScene || !SceneExists(name)) return;
  // The name is captured by value because the host may ask for the pictures after this call has
  // returned.
  host.prepareScene(name, [this, name] { return SceneLoader(*this).Pictures(name, Camera::screenHeight); });
}

// A failure is logged in any case; `error` may be null. The local string is needed because DoLoad
// writes through its pointer without a test.
bool Engine::LoadSceneNow(const std::string& name, LoadMode mode, std::string* error) {
  std::string err;
  bool ok = DoLoad(name, mode, &err);
  if (!ok) {
    LogError(err);
    if (error) *error = err;
  }
  return ok;
}

bool Engine::DoLoad(const std::string& name, LoadMode mode, std::string* error) {
  if (!SceneExists(name)) {
    *error = "Scene \"" + name + "\" cannot be loaded: it is not in the scene list";
    return false;
  }
  // The id ties objects to this one load, so the same scene loaded twice can still be told apart.
  // A failed load uses up its id.
  int id = nextSceneId_++;
  SceneLoader loader(*this);
  // The new scene is built before the old ones are destroyed, so a load that fails leaves the
  // current scenes as they were.
  SceneLoadResult r = loader.Load(name, id);
  if (!r.ok) {
    *error = r.error;
    return false;
  }
  if (mode == LoadMode::Single) {
    for (auto& s : loaded_) world.DestroyScene(s.id);
    loaded_.clear();
  }
  loaded_.push_back({id, name});
  trace.Emit("scene_loaded", {{"name", name}, {"mode", mode == LoadMode::Single ? "single" : "additive"}});
  if (host.sceneLoaded) host.sceneLoaded(name, mode == LoadMode::Additive);
  // Wake the new scene's objects once the whole tree is built and bound.
  std::vector<SceneObject*> roots;
  // The new roots are gathered before any script runs, so the later loop does not depend on a root
  // list that scripts may change.
  for (auto* r0 : world.roots())
    if (r0->sceneId() == id) roots.push_back(r0);
  world.Walk([&](SceneObject* o) {  // every script of the new scene, active or not
    if (o->sceneId() != id) return false;
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) Guarded(b, "SceneLoaded", [b] { b->SceneLoaded(); });
    return true;
  });
  // Comes after the walk above, so all scripts of the scene have had SceneLoaded before its first
  // root goes live.
  for (auto* r0 : roots) world.GoLive(r0);
  return true;
}

void Engine::ApplyPendingLoads() {
  // The queue is moved out first. A script that calls LoadScene during these loads adds to a fresh
  // queue for the next frame, rather than to the list being walked.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) {
    std::string err;
    if (!DoLoad(p.name, p.mode, &err)) LogError(err);
  }
}

// The mark goes on the root of the object's tree, so a call on a child marks the root above it.
// Null is ignored.
void Engine::KeepAcrossScenes(SceneObject* o) {
  while (o && o->parent()) o = o->parent();
  if (o) o->dontDestroyOnLoad = true;
}

// Searched anew on each call, so the result follows cameras as they are switched on and off. It is
// null when no active object with the tag has a Camera, and callers must test for that.
Camera* Engine::mainCamera() const {
  Camera* found = nullptr;
  world.Walk([&](SceneObject* o) {
    if (!o->activeInHierarchy()) return false;
    if (!found && o->tag == "MainCamera")
      if (auto* c = o->GetComponent<Camera>()) found = c;
    return !found;
  });
  return found;
}

// Sets a flag and leaves the current frame to finish. Repeated calls add no further trace line.
void Engine::Quit() {
  if (!quit_) trace.Emit("quit");
  quit_ = true;
}

void Engine::Reset() {
  pauseReasons_ = 0;
  settings.Reset();
  setFullscreen = nullptr;
  fullscreen = nullptr;
  muted_ = false;
  // Waiting loads, routines and tweens go before the objects, so none of them is left to act on a
  // destroyed scene.
  pending_.clear();
  routines.Clear();
  tweens.Clear();
  // Walks a copy, because destroying a root may change the world's own list. The scene list is not
  // cleared, so scenes can be loaded again right after a reset.
  for (auto* r : std::vector<SceneObject*>(world.roots())) world.Destroy(r);
  world.FlushDestroyed();
  loaded_.clear();
  clock = Clock{};
  input = Input{};
  gui = Gui{};
  quit_ = false;
  pressedButton_ = nullptr;
  trace.frame = 0;
  trace.t = trace.rt = 0;
  routines.frame = 0;
  Seed(1);
  // Comes last so that the new silent backend is given the cleared mute and pause state.
  SetAudio(nullptr);
}

// ---------------------------------------------------------------- frame

void Engine::CollectBehaviours(std::vector<Behaviour*>& out) const {
  out.clear();
  world.Walk([&](SceneObject* o) {
    // An inactive object ends the walk below it, so the list holds enabled scripts from active
    // branches, in walk order.
    if (!o->activeSelf()) return false;
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabled) out.push_back(b);
    return true;
  });
}

// Tested right before a script is called, because one that ran earlier in the same pass may have
// destroyed or disabled it. It reads the object itself, so it must run before FlushDestroyed frees
// it.
static bool Live(Behaviour* b) {
  return !b->object()->destroyed() && b->object()->activeInHierarchy() && b->enabled;
}

void Engine::RunStarts() {
  CollectBehaviours(scratch_);
  // A copy, so the loop holds even if `scratch_` is filled again while a Start runs.
  for (auto* b : std::vector<Behaviour*>(scratch_)) {
    if (b->started_ || !b->awoken_ || !Live(b)) continue;
    // Marked before the call, so a Start that throws is not tried again next frame.
    b->started_ = true;
    Guarded(b, "Start", [&] { b->Start(); });
  }
}

// Scripts created during the pass are not in the list and get their first Update in a later frame.
// With `pausedOnly`, those that do not run while paused are passed over, and their Start waits
// too.
void Engine::RunUpdates(bool pausedOnly) {
  CollectBehaviours(scratch_);
  auto list = scratch_;
  for (auto* b : list) {
    if (!Live(b) || (pausedOnly && !b->RunsWhilePaused())) continue;
    if (!b->started_) {  // enabled during this frame: starts before its first update
      b->started_ = true;
      Guarded(b, "Start", [&] { b->Start(); });
      // Start may have disabled or destroyed its own object, in which case Update must not follow.
      if (!Live(b)) continue;
    }
    Guarded(b, "Update", [&] { b->Update(); });
  }
}

void Engine::RunGuiPasses() {
  gui.BeginFrame();
  CollectBehaviours(scratch_);
  auto list = scratch_;
  // Two passes plus one for each input event: with 2 events there are 4 passes, and the second
  // alone has `repaint` set.
  int passes = 2 + input.eventCount();
  for (int pass = 0; pass < passes; ++pass) {
    gui.repaint = pass == 1;
    for (auto* b : list)
      if (Live(b) && b->started_) Guarded(b, "OnGUI", [&] { b->OnGUI(); });
  }
  gui.repaint = false;
}

void Engine::HandleButtons() {
  Camera* cam = mainCamera();
  if (!cam || (!input.GetMouseButtonDown() && !input.GetMouseButtonUp())) return;
  Vec3 p = cam->ScreenToWorldPoint(input.mousePosition());
  auto hit = [&](UIButton* b) {
    Vec3 q = p;
    // Contains tests all three axes, so the pointer takes the button's own z; otherwise a flat
    // button would be missed because of depth.
    q.z = b->object()->position().z;
    return b->bounds().Contains(q);
  };
  if (input.GetMouseButtonDown()) {
    UIButton* top = nullptr;
    world.Walk([&](SceneObject* o) {
      if (!o->activeSelf()) return false;
      // Later hits replace earlier ones, so the last button in walk order wins where several
      // overlap. One that is not interactable is passed over and does not block another under the
      // pointer.
      if (auto* b = o->GetComponent<UIButton>(); b && b->interactable && hit(b)) top = b;
      return true;
    });
    pressedButton_ = top;
    if (top) top->pressed = true;
  }
  // Tested after the press and not as an alternative to it, so a press and release within one
  // frame still make a click.
  if (input.GetMouseButtonUp()) {
    auto* b = static_cast<UIButton*>(pressedButton_.get());
    // Forgotten before the handler runs, so a handler that throws leaves no button held.
    pressedButton_ = nullptr;
    if (b) {
      b->pressed = false;
      // The release must fall on the button that was pressed. Sliding off it first, or the button
      // being disabled or hidden meanwhile, cancels the click.
      if (b->interactable && b->object()->activeInHierarchy() && hit(b)) {
        try {
          b->Click();
        } catch (const std::exception& e) {
          LogError("Exception in a click handler of " + b->object()->Path() + ": " + e.what());
        }
      }
    }
  }
}

void Engine::AdvanceAnimatorsAndParticles() {
  float dt = clock.deltaTime;
  Camera* cam = mainCamera();
  Vec3 pointer = cam ? cam->ScreenToWorldPoint(input.mousePosition()) : Vec3{};
  // The press itself counts as held, so a tap that begins and ends within one frame still reaches
  // the mask painting.
  bool held = input.GetMouseButton() || input.GetMouseButtonDown();
  // Components are gathered before any is advanced, so changes to the tree do not disturb the
  // walk. What was destroyed since is passed over in the loops below.
  std::vector<Animator*> animators;
  std::vector<ParticleEffect*> effects;
  std::vector<MaskPainting*> masks;
  world.Walk([&](SceneObject* o) {
    if (!o->activeSelf()) return false;
    for (auto& c : o->components()) {
      if (auto* a = dynamic_cast<Animator*>(c.get())) animators.push_back(a);
      else if (auto* p = dynamic_cast<ParticleEffect*>(c.get())) effects.push_back(p);
      else if (auto* m = dynamic_cast<MaskPainting*>(c.get())) masks.push_back(m);
    }
    return true;
  });
  for (auto* a : animators)
    if (!a->object()->destroyed()) a->Advance(dt);
  for (auto* p : effects)
    if (!p->object()->destroyed()) p->Simulate(dt, particleRandom);
  for (auto* m : masks)
    if (!m->object()->destroyed()) m->TrackPointer(held, pointer);
}

// Reasons are kept as separate bits, so an ad that ends while the window is inactive does not
// resume the game. Audio and trace hear of it when the overall state changes, and the trace names
// the reason that changed it.
void Engine::SetPaused(PauseReason reason, bool on) {
  const bool was = paused();
  if (on) pauseReasons_ |= static_cast<int>(reason);
  else pauseReasons_ &= ~static_cast<int>(reason);
  if (paused() == was) return;
  audio_->SetPaused(paused());
  trace.Emit(paused() ? "paused" : "resumed",
             {{"reason", reason == PauseReason::Window ? "window" : "full_screen_ad"}});
}

void Engine::Frame(const FrameInput& in, float dt, float realDt) {
  prefs.ReportFlushFailures();  // the saves of the last frames, flushed meanwhile
  // Handled ahead of the pause test, so the key also works while the game is paused.
  if (in.muteKey) {
    SetMuted(!muted_);
    prefs.SetInt("SoundOff", muted_ ? 1 : 0);
  }
  // An empty value means no news of the window and leaves the pause state alone.
  if (in.windowActive) SetPaused(PauseReason::Window, !*in.windowActive);
  if (paused()) {
    // Only the ads go on; the game's clocks stand still.
    clock.unscaledDeltaTime = realDt;
    clock.deltaTime = 0;
    // The frame count goes on while both game times stand still, so a paused frame still has its
    // own number in the trace.
    ++clock.frameCount;
    trace.frame = clock.frameCount - 1;
    input.BeginFrame(in);
    RunUpdates(true);
    // Scripts that run while paused may destroy objects too, so this early way out has to free
    // them itself.
    world.FlushDestroyed();
    return;
  }
  // 1. clock and input
  clock.unscaledDeltaTime = realDt;
  // Game time is scaled and real time is not: with a `dt` of 0.02 and a `timeScale` of 0.5,
  // `deltaTime` is 0.01 while `unscaledDeltaTime` stays `realDt`.
  clock.deltaTime = dt * clock.timeScale;
  clock.time += clock.deltaTime;
  clock.realTime += realDt;
  ++clock.frameCount;
  routines.frame = clock.frameCount;
  trace.frame = clock.frameCount - 1;  // frames count from 0, the first frame of the run
  trace.t = clock.time;
  trace.rt = clock.realTime;
  input.BeginFrame(in);
  // 2. UI buttons
  HandleButtons();
  // 3. pending scene loads
  ApplyPendingLoads();
  // 4. Start
  RunStarts();
  // 5. Update
  RunUpdates();
  // 6. routines
  routines.ResumeDue(clock.time, clock.realTime, clock.frameCount);
  // 7. tweens
  tweens.Advance(clock.deltaTime);
  // 8 and 9. animators, particles, mask painting
  AdvanceAnimatorsAndParticles();
  // 10. GUI passes
  RunGuiPasses();
  // 11. audio
  audio_->Tick(realDt);
  // 12. free what was destroyed
  world.FlushDestroyed();
}

}  // namespace ss
