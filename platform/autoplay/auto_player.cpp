// The built-in player: walkthrough steps turned into pointer events, frame by frame.
//
// A walkthrough (assets/walkthroughs/<scene>.json) is {"steps": [...]}, each step one of:
//   {"wait_field": "Class.field", "equals": VALUE}      until a script field has that value
//   {"wait_active": "Path"} / {"wait_inactive": "Path"}  until an object is shown / hidden
//   {"wait_seconds": S}                                   game seconds
//   {"tap": TARGET}                                       press, release on the next frame
//   {"drag": TARGET, "to": TARGET, "frames": N, "release": true}
//   {"rub": TARGET, "over": TARGET, "grip": "Path", "until_inactive": "Path" | "until_field": ..., "equals": V}
//        press on the item, keep its grip point circling over the target until the condition holds
//   {"hold": TARGET, "seconds": S}                        press and keep holding, then release
//   {"finish": true}                                      the whole play is over: the player stops
//        here (the map's walkthrough ends a run this way once the last recipe is done)
//   {"repeat": N, "steps": [...]}                         the inner steps N times
//   {"for_each": "@Class.listField", "as": "item", "steps": [...]}
//        the inner steps once per element of the list; "@item" names the element's
//        object, "@item/Child" a child of it (see walkthrough.h)
// TARGET is "x y" (world) or "@Path" / "@Class.field" / "@Class.list[i]" (and "/Child"
// after a field); an object target means the centre of its box collider, else of its
// sprite, else its position. A Path (wait_active, grip, ...) may also be any "@" target.
// Any step may carry "if_pref": KEY and/or "unless_pref": KEY: it is skipped unless the
// preference KEY holds 1 (or unless it does not).
// Every wait has "max_seconds" (default 30): past it the player gives up with a log line;
// on a block it bounds the whole block, and has no default there.
// The whole file is checked when the scene starts: a step of no known kind or of two
// kinds, or a field of the wrong type, stops the player with an error naming the file,
// the step and the field.
// assets/walkthroughs/interrupts/always.json lists what the player deals with whenever
// it shows, in any scene, between gestures: {"interrupts": [{"when_active": PATH, "tap": TARGET}]}
// (a full-screen test ad's close button, for example).
#include "platform/autoplay/auto_player.h"

#include "platform/autoplay/walkthrough.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/automation/targets.h"
#include "platform/engine/engine.h"
#include "platform/render/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/ui/widgets.h"

namespace ss {

using json = nlohmann::json;

struct AutoPlayer::Impl {
  Engine& e;
  int sceneId = -1;
  std::string scene;
  StepCursor cursor;
  bool settled = false;    // the cursor stands on the step to play
  int frame = 0;           // frames spent in the current step
  double stepStart = 0;    // game time the step began
  bool done = false;
  bool idleAfterLast = false;
  Vec3 pointer;            // last pointer world point we sent
  std::string status;

  explicit Impl(Engine& en) : e(en) {}

  bool Point(const json& target, Vec3* out) {
    std::string t = target.is_string() ? target.get<std::string>() : "";
    std::string err;
    if (!t.empty() && t[0] == '@') {
      SceneObject* o = ResolveTargetObject(t, &err);
      if (!o) return false;
      if (auto* c = o->GetComponent<BoxCollider>()) *out = c->bounds().center;
      else if (auto* b = o->GetComponent<UIButton>()) *out = b->bounds().center;
      else if (auto* s = o->GetComponent<SpriteView>(); s && s->sprite.valid()) *out = s->bounds().center;
      else *out = o->position();
      out->z = 0;
      return true;
    }
    return ResolveTargetPoint(t, out, &err);
  }

  void Send(FrameInput& in, PointerEvent::Type type, Vec3 world) {
    Camera* cam = e.mainCamera();
    if (!cam) return;
    Vec3 s = cam->WorldToScreenPoint(world);
    in.pointer.push_back({type, {s.x, s.y}});
    pointer = world;
  }

  // A Path field: an object path, or any "@" target.
  SceneObject* Object(const json& path) {
    const std::string& p = path.get_ref<const std::string&>();
    std::string err;
    return p[0] == '@' ? ResolveTargetObject(p, &err) : e.world.FindPath(p);
  }

  bool Condition(const json& step, const char* activeKey, const char* inactiveKey, const char* fieldKey) {
    if (step.contains(activeKey)) {
      SceneObject* o = Object(step[activeKey]);
      return o && o->activeInHierarchy();
    }
    if (step.contains(inactiveKey)) {
      SceneObject* o = Object(step[inactiveKey]);
      return !o || !o->activeInHierarchy();
    }
    if (step.contains(fieldKey)) {
      json v;
      return ReadScriptField(step[fieldKey].get<std::string>(), &v) && v == step.value("equals", json(true));
    }
    return true;
  }

  void LoadWalkthrough() {
    const auto& loaded = e.loadedScenes();
    sceneId = loaded.back().id;
    scene = loaded.back().name;
    frame = 0;
    stepStart = e.clock.time;
    idleAfterLast = false;
    cursor.Start(json::array());
    settled = false;  // the scene's scripts start this frame; lists are read from the next
    std::string text, err;
    const std::string file = "walkthroughs/" + scene + ".json";
    if (!e.assets.ReadText(file, &text, &err)) {
      std::error_code ec;  // a file there that cannot be read (a pipe, a folder) is a fault
      if (std::filesystem::exists(std::filesystem::symlink_status(e.assets.PathOf(file), ec)))
        LogError("Autoplay: assets/" + file + ": " + err + "; stopping here");
      else
        Log("Autoplay: no walkthrough for " + scene + "; stopping here");
      done = true;
      return;
    }
    json steps;
    if (!ParseWalkthrough(text, "assets/" + file, &steps, &err)) {
      LogError("Autoplay: " + err);
      done = true;
      return;
    }
    cursor.Start(std::move(steps));
    Log("Autoplay: playing " + scene);
  }

  // Puts the cursor on the step to play; a walkthrough played to its end is complete.
  bool Settle() {
    if (settled) return true;
    StepCursor::Hooks hooks;
    hooks.skip = [&](const json& st) {
      return (st.contains("if_pref") && e.prefs.GetInt(st["if_pref"].get<std::string>()) != 1) ||
             (st.contains("unless_pref") && e.prefs.GetInt(st["unless_pref"].get<std::string>()) == 1);
    };
    hooks.now = [&] { return e.clock.time; };
    hooks.listSize = [&](const std::string& list, size_t* count, std::string* why) {
      json v;
      if (!ReadScriptField(list, &v)) {
        *why = "no script field " + list;
        return false;
      }
      if (!v.is_array()) {
        *why = "@" + list + " is not a list but " + v.dump();
        return false;
      }
      *count = v.size();
      return true;
    };
    std::string err;
    if (!cursor.Settle(hooks, &err)) {
      Fail(err);
      return false;
    }
    settled = true;
    if (cursor.done()) completed.push_back(scene);
    return true;
  }

  std::vector<std::string> completed;

  void Next() {
    cursor.Next();
    settled = false;
    frame = 0;
    stepStart = e.clock.time;
    Settle();
  }

  void Fail(const std::string& why) {
    LogError("Autoplay: " + scene + ": " + cursor.label() + ": " + why);
    done = true;
  }

  json interrupts;
  int interruptFrame = -1;  // 0: the interrupt's press went down last frame

  void LoadInterrupts() {
    std::string text, err;
    interrupts = json::array();
    if (!e.assets.ReadText("walkthroughs/interrupts/always.json", &text, &err)) return;
    json list;
    if (ParseInterrupts(text, "assets/walkthroughs/interrupts/always.json", &list, &err)) interrupts = list;
    else LogError("Autoplay: " + err);
  }

  bool MidGesture() const {
    const json* cur = cursor.current();
    if (!settled || !cur || frame == 0) return false;
    const json& st = *cur;
    return st.contains("tap") || st.contains("drag") || st.contains("rub") || st.contains("hold");
  }

  // Taps whatever interrupt shows; true when this frame went to it.
  bool HandleInterrupts(FrameInput& in) {
    if (interrupts.is_null()) LoadInterrupts();
    if (interruptFrame == 0) {
      Send(in, PointerEvent::Up, pointer);
      interruptFrame = -1;
      return true;
    }
    if (MidGesture()) return false;
    for (const json& it : interrupts) {
      SceneObject* o = Object(it["when_active"]);
      Vec3 p;
      if (!o || !o->activeInHierarchy() || !Point(it["tap"], &p)) continue;
      Send(in, PointerEvent::Down, p);
      interruptFrame = 0;
      return true;
    }
    return false;
  }

  void Feed(FrameInput& in) {
    if (done) return;
    if (!e.loadedScenes().empty() && e.loadedScenes().back().id == sceneId && HandleInterrupts(in)) return;
    const auto& loaded = e.loadedScenes();
    if (loaded.empty()) return;
    if (loaded.back().id != sceneId) {
      // A scene added on top (the recipe book) without a walkthrough of its own is
      // played by the walkthrough of the scene under it.
      bool stillHere = std::any_of(loaded.begin(), loaded.end(), [&](const LoadedScene& s) { return s.id == sceneId; });
      if (stillHere && !e.assets.Exists("walkthroughs/" + loaded.back().name + ".json")) {
        sceneId = loaded.back().id;
      } else {
        LoadWalkthrough();  // the scene's scripts start this frame; play from the next
        return;
      }
    }
    if (!Settle()) return;
    if (cursor.done()) {
      // Waiting for the next scene; give up after a while.
      if (e.clock.time - stepStart > 30) {
        Log("Autoplay: " + scene + " finished and no further scene came");
        done = true;
      }
      return;
    }
    if (double most = 0; cursor.Overdue(e.clock.time, &most)) {
      std::string seconds = json(most).dump();
      return Fail("a block ran past its max_seconds (" + seconds + " s)");
    }
    const json& st = *cursor.current();
    double elapsed = e.clock.time - stepStart;
    double limit = st.value("max_seconds", 30.0);
    status = scene + ": " + cursor.label() + " " + st.dump();
    Vec3 p;
    if (st.contains("finish")) {
      if (st["finish"].get<bool>()) {
        Log("Autoplay: " + scene + ": the game is played to its end");
        completed.push_back(scene);
        done = true;
        return;
      }
      Next();
    } else if (st.contains("wait_seconds")) {
      if (elapsed >= st["wait_seconds"].get<double>()) Next();
    } else if (st.contains("wait_field") || st.contains("wait_active") || st.contains("wait_inactive")) {
      if (Condition(st, "wait_active", "wait_inactive", "wait_field")) Next();
      else if (elapsed > limit) Fail("waited too long: " + st.dump());
    } else if (st.contains("tap")) {
      if (frame == 0) {
        if (!Point(st["tap"], &p)) {
          if (elapsed > limit) Fail("no target " + st["tap"].dump());
          return;
        }
        Send(in, PointerEvent::Down, p);
      } else {
        Send(in, PointerEvent::Up, pointer);
        Next();
        return;
      }
      ++frame;
    } else if (st.contains("hold")) {
      int n = static_cast<int>(std::lround(st.value("seconds", 1.0) * 60));
      if (frame == 0) {
        if (!Point(st["hold"], &p)) return Fail("no target " + st["hold"].dump());
        Send(in, PointerEvent::Down, p);
      } else if (frame >= n) {
        Send(in, PointerEvent::Up, pointer);
        Next();
        return;
      }
      ++frame;
    } else if (st.contains("drag")) {
      int n = std::max(1, st.value("frames", 30));
      Vec3 from, to;
      if (frame == 0) {
        if (!Point(st["drag"], &from)) return Fail("no target " + st["drag"].dump());
        Send(in, PointerEvent::Down, from);
        dragFrom = from;
      } else if (frame <= n) {
        if (!Point(st["to"], &to)) to = pointer;
        float t = static_cast<float>(frame) / n;
        Send(in, PointerEvent::Move, Lerp(dragFrom, to, t));
      } else {
        if (st.value("release", true)) Send(in, PointerEvent::Up, pointer);
        Next();
        return;
      }
      ++frame;
    } else if (st.contains("rub")) {
      if (frame == 0) {
        if (!Point(st["rub"], &p)) {
          if (elapsed > limit) Fail("no target " + st["rub"].dump());
          return;
        }
        Send(in, PointerEvent::Down, p);
        ++frame;
        return;
      }
      if (Condition(st, "until_active", "until_inactive", "until_field")) {
        Send(in, PointerEvent::Up, pointer);
        Next();
        return;
      }
      if (elapsed > limit) return Fail("rubbing did not finish: " + st.dump());
      Vec3 target;
      if (!Point(st["over"], &target)) return Fail("no target " + st["over"].dump());
      float a = static_cast<float>(frame) * 0.25f;
      float r = st.value("radius", 0.12f);
      target = target + Vec3{r * std::cos(a), r * 0.6f * std::sin(a), 0};
      Vec3 grip = pointer;
      std::string err;
      if (st.contains("grip")) {
        if (SceneObject* g = Object(st["grip"])) grip = g->position();
      } else if (SceneObject* item = ResolveTargetObject(st["rub"].get<std::string>(), &err)) {
        grip = item->position();
      }
      grip.z = 0;
      // Everything held moves with the pointer, so move the pointer by what the grip lacks.
      Vec3 step = target - grip;
      float len = step.Length();
      float maxStep = 0.25f;
      if (len > maxStep) step = step * (maxStep / len);
      Send(in, PointerEvent::Move, pointer + step);
      ++frame;
    } else {
      Fail("unknown step " + st.dump());
    }
  }
  Vec3 dragFrom;
};

AutoPlayer::AutoPlayer(Engine& e) : impl_(std::make_unique<Impl>(e)) {}
AutoPlayer::~AutoPlayer() = default;
void AutoPlayer::Feed(FrameInput& in) { impl_->Feed(in); }
bool AutoPlayer::finished() const { return impl_->done; }
std::string AutoPlayer::status() const { return impl_->status; }
const std::vector<std::string>& AutoPlayer::completedScenes() const { return impl_->completed; }

}  // namespace ss
