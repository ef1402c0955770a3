// Writing the scene state out as JSON.
#include "platform/engine/state_dump.h"

#include "platform/engine/engine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {
namespace {

using json = nlohmann::json;

// Turns a running engine into one JSON document. DumpState walks the world and builds one entry
// per visited object; for every component that is a Behaviour it also points a Dumper at a fresh
// JSON value and lets Fields call Visit once per field. Visit passes each field to Value, which
// picks the JSON form by the pointer type held in the FieldRef and calls itself for list elements.
// FieldValueJson exposes that same conversion for a single field, so both ways give identical
// output.
json J(Vec3 v) { return {v.x, v.y, v.z}; }

json Value(FieldRef ref) {
  // JSON has no number for infinity or NaN, so a float that is not finite goes out as text such as
  // "inf"; as a plain number it would be serialised as null. References that point at nothing
  // become null.
  return std::visit(
      [](auto* p) -> json {
        using P = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<P, bool> || std::is_same_v<P, int> || std::is_same_v<P, std::string>) return *p;
        else if constexpr (std::is_same_v<P, float>) return std::isfinite(*p) ? json(*p) : json(std::to_string(*p));
        else if constexpr (std::is_same_v<P, Vec3>) return J(*p);
        else if constexpr (std::is_same_v<P, Color>) return {p->r, p->g, p->b, p->a};
        else if constexpr (std::is_same_v<P, Ref<SceneObject>>) return p->get() ? json(p->get()->Path()) : json();
        else if constexpr (std::is_same_v<P, ComponentSlot>) return p->object() ? json(p->object()->Path()) : json();
        else if constexpr (std::is_same_v<P, Sprite>) return p->image;
        else if constexpr (std::is_same_v<P, SoundClipRef>) return *p ? json((*p)->name) : json();
        else if constexpr (std::is_same_v<P, AnimationClip>) return p->name;
        else if constexpr (std::is_same_v<P, ListSlot>) {
          // Starting from an explicit array makes an empty list come out as [] rather than null.
          json a = json::array();
          for (size_t i = 0; i < p->size(); ++i) p->With(i, [&](FieldRef e) { a.push_back(Value(e)); });
          return a;
        }
      },
      ref);
}

}  // namespace

json FieldValueJson(FieldRef ref) { return Value(ref); }

namespace {

struct Dumper : FieldVisitor {
  // Borrowed, and must be set before the first Visit; DumpState points it at a local that outlives
  // the Fields call.
  json* out;
  void Visit(const char* name, FieldRef ref, bool) override { (*out)[name] = Value(ref); }
};

}  // namespace

json DumpState(const Engine& e) {
  json doc;
  doc["frame"] = e.clock.frameCount - 1;
  doc["t"] = e.clock.time;
  json scenes = json::array();
  for (auto& s : e.loadedScenes()) scenes.push_back(s.name);
  doc["scenes"] = scenes;
  json objects = json::array();
  // Created as an object up front, so a world without behaviours still yields {} instead of null.
  json scripts = json::object();
  e.world.Walk([&](SceneObject* o) {
    json j;
    j["path"] = o->Path();
    j["active"] = {{"self", o->activeSelf()}, {"hierarchy", o->activeInHierarchy()}};
    j["tag"] = o->tag;
    j["position"] = J(o->position());
    j["rotation"] = J(o->eulerAngles());
    j["scale"] = J(o->localScale());
    for (auto& c : o->components()) {
      c->Dump(j);
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        json fields;
        fields["_object"] = o->Path();
        Dumper d;
        d.out = &fields;
        b->Fields(d);
        std::string key = b->TypeName();
        // The first behaviour of a class met in the walk gets the bare class name; a later one
        // gets "@" and its object's path appended, so which one has the short key depends on walk
        // order.
        if (scripts.contains(key)) key += "@" + o->Path();
        scripts[key] = fields;
      }
    }
    objects.push_back(j);
    return true;
  });
  doc["objects"] = objects;
  doc["scripts"] = scripts;
  return doc;
}

}  // namespace ss
