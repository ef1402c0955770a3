// Resolving target strings and reading script fields by name.
#include "platform/automation/targets.h"

#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/state_dump.h"
#include "platform/render/camera.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {
namespace {

// Finds one field by name and hands it to fn.
struct FieldFinder : FieldVisitor {
  std::string wanted;
  std::function<void(FieldRef)> fn;
  bool found = false;
  void Visit(const char* name, FieldRef ref, bool) override {
    if (found || wanted != name) return;
    found = true;
    fn(ref);
  }
};

SceneObject* ObjectOf(FieldRef ref) {
  if (auto* o = std::get_if<Ref<SceneObject>*>(&ref)) return (*o)->get();
  if (auto* c = std::get_if<ComponentSlot*>(&ref)) return (*c)->object();
  return nullptr;
}

}  // namespace

Behaviour* FindScript(const std::string& className) {
  Behaviour* found = nullptr;
  engine().world.Walk([&](SceneObject* o) {
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !found && className == b->TypeName()) found = b;
    return !found;
  });
  return found;
}

SceneObject* ResolveTargetObject(const std::string& target, std::string* error) {
  if (target.empty() || target[0] != '@') {
    *error = "\"" + target + "\" does not name an object";
    return nullptr;
  }
  std::string t = target.substr(1);
  size_t dot = t.find('.');
  size_t slash = t.find('/');
  if (dot == std::string::npos || (slash != std::string::npos && slash < dot)) {
    SceneObject* o = engine().world.FindPath(t);
    if (!o) *error = "no object \"" + t + "\"";
    return o;
  }
  std::string cls = t.substr(0, dot), field = t.substr(dot + 1), child;
  // "@Class.list[2]/Lid": a child of the object the field references.
  if (auto sl = field.find('/'); sl != std::string::npos) {
    child = field.substr(sl + 1);
    field = field.substr(0, sl);
  }
  int index = -1;
  if (auto br = field.find('['); br != std::string::npos) {
    index = std::atoi(field.c_str() + br + 1);
    field = field.substr(0, br);
  }
  Behaviour* b = FindScript(cls);
  if (!b) {
    // "Dish.png"-style names with a dot are object paths too.
    if (SceneObject* o = engine().world.FindPath(t)) return o;
    *error = "no script " + cls;
    return nullptr;
  }
  FieldFinder f;
  f.wanted = field;
  SceneObject* result = nullptr;
  f.fn = [&](FieldRef ref) {
    if (index < 0) {
      result = ObjectOf(ref);
      return;
    }
    if (auto* l = std::get_if<ListSlot*>(&ref); l && index < static_cast<int>((*l)->size()))
      (*l)->With(static_cast<size_t>(index), [&](FieldRef e) { result = ObjectOf(e); });
  };
  b->Fields(f);
  if (!f.found) {
    *error = cls + " has no field " + field;
    return nullptr;
  }
  if (!result) {
    *error = "@" + t + " references no object now";
    return nullptr;
  }
  if (!child.empty()) {
    SceneObject* below = result->FindPath(child);
    if (!below) *error = "@" + t + ": no child \"" + child + "\"";
    return below;
  }
  return result;
}

bool ResolveTargetPoint(const std::string& target, Vec3* world, std::string* error) {
  if (!target.empty() && target[0] == '@') {
    SceneObject* o = ResolveTargetObject(target, error);
    if (!o) return false;
    *world = o->position();
    world->z = 0;
    return true;
  }
  std::istringstream in(target);
  std::string first;
  in >> first;
  float x, y;
  if (first == "px") {
    if (!(in >> x >> y)) { *error = "expected \"px X Y\""; return false; }
    Camera* cam = engine().mainCamera();
    if (!cam) { *error = "no camera"; return false; }
    *world = cam->ScreenToWorldPoint({x, y, 0});
    world->z = 0;
    return true;
  }
  std::istringstream in2(target);
  if (!(in2 >> x >> y)) {
    *error = "cannot read target \"" + target + "\"";
    return false;
  }
  *world = {x, y, 0};
  return true;
}

bool ReadScriptField(const std::string& classDotField, nlohmann::json* value) {
  size_t dot = classDotField.find('.');
  if (dot == std::string::npos) return false;
  Behaviour* b = FindScript(classDotField.substr(0, dot));
  if (!b) return false;
  nlohmann::json all = DumpState(engine());  // simple and exact; only used by automation
  for (auto& [k, v] : all["scripts"].items()) {
    if (k != classDotField.substr(0, dot)) continue;
    std::string f = classDotField.substr(dot + 1);
    if (!v.contains(f)) return false;
    *value = v[f];
    return true;
  }
  return false;
}

}  // namespace ss
