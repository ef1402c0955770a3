// Fuzz target: a scene file, read by the scene loader into a fresh engine with
// the game's scripts registered (shared pieces and sprites come from the real
// assets). A file that loads is then run for a few frames with its scripts
// switched off — animators, particles, buttons, the draw list and the state dump
// see whatever values it holds. Nothing may crash, hang or trip a sanitizer; a
// file that does not load must say why.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/state_dump.h"
#include "platform/render/camera.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/scene_loader.h"
#include "app/script_list.h"

namespace {

bool Setup() {
  ss::Engine& e = ss::engine();
  ss::Logs().echo = false;
  e.scripts = ss::ScriptRegistry{};
  ss::RegisterGameScripts(e.scripts);
  e.assets.SetRoot(SUGARSPOON_SOURCE_ASSETS);
  std::string err;
  e.LoadSceneList(&err);
  return true;
}

void RunAFewFrames(ss::Engine& e, int sceneId) {
  std::vector<ss::SceneObject*> roots;
  for (auto* r : e.world.roots())
    if (r->sceneId() == sceneId) roots.push_back(r);
  e.world.Walk([](ss::SceneObject* o) {
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<ss::Behaviour*>(c.get())) b->enabled = false;
    return true;
  });
  for (auto* r : roots) e.world.GoLive(r);
  float mid[2] = {ss::Camera::screenWidth / 2.f, ss::Camera::screenHeight / 2.f};
  ss::FrameInput frames[3];
  frames[0].pointer.push_back({ss::PointerEvent::Down, {mid[0], mid[1]}});
  frames[1].pointer.push_back({ss::PointerEvent::Move, {mid[0] + 40, mid[1] - 30}});
  frames[2].pointer.push_back({ss::PointerEvent::Up, {mid[0] + 40, mid[1] - 30}});
  ss::DrawList list;
  for (auto& in : frames) {
    e.Frame(in, 1 / 60.f, 1 / 60.f);
    e.BuildDrawList(list);
  }
  (void)ss::DumpState(e).dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Setup();
  (void)ready;
  ss::Engine& e = ss::engine();
  e.Reset();
  ss::Logs().Clear();
  std::string text(reinterpret_cast<const char*>(data), size);
  ss::SceneLoader loader(e);
  ss::SceneLoadResult r = loader.LoadText("fuzz.json", text, 1);
  if (!r.ok) {
    if (r.error.empty()) {
      std::fprintf(stderr, "a scene file failed to load without a reason\n");
      std::abort();
    }
    // What a failed load built is marked destroyed at once (freed at the end of the frame).
    bool leftovers = false;
    for (auto* o : e.world.roots()) leftovers = leftovers || !o->destroyed();
    if (leftovers) {
      std::fprintf(stderr, "a failed load (%s) left live objects behind:", r.error.c_str());
      for (auto* o : e.world.roots())
        if (!o->destroyed()) std::fprintf(stderr, " %s", o->Path().c_str());
      std::fprintf(stderr, "\n");
      std::abort();
    }
    return 0;
  }
  // Scripts with unbound references are the scene test's to report, not ours to run.
  if (r.unbound.empty()) RunAFewFrames(e, 1);
  e.Reset();
  return 0;
}
