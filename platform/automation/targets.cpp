// Resolving target strings and reading script fields by name.
#include "platform/automation/targets.h"

#include <cmath>
#include <cstdlib>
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
  // Stays false when no field had the wanted name, so callers can tell an unknown field from a
  // known one that holds nothing.
  bool found = false;
  // The first match wins: once found is set, later fields of the same name are passed over, so fn
  // runs at most once per finder.
  void Visit(const char* name, FieldRef ref, bool) override {
    if (found || wanted != name) return;
    found = true;
    fn(ref);
  }
};

// A field of any other type gives null, just as an empty reference does, so the caller reports
// both as referencing no object.
SceneObject* ObjectOf(FieldRef ref) {
  if (auto* o = std::get_if<Ref<SceneObject>*>(&ref)) return (*o)->get();
  if (auto* c = std::get_if<ComponentSlot*>(&ref)) return (*c)->object();
  return nullptr;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A plain decimal number: digits with an optional sign, point and exponent.
bool Decimal(const std::string& s, float* out) {
  // strtof alone would also accept hex, "inf", "nan" and leading blanks, so the characters are
  // checked first.
  if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  // The whole text must be used up, which refuses "1-2" and "1e", and "1e50" is refused because it
  // overflows to infinity. *out is written only on success.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

std::string EchoInput(const std::string& text) {
  // The limit counts bytes of input, before escaping makes them longer.
  constexpr size_t kMost = 200;
  std::string out;
  for (size_t i = 0; i < text.size() && i < kMost; ++i) {
    // Where char is signed, bytes from 0x80 up would be negative, pass the test below as control
    // bytes and index hex out of range.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      // High half first: 0x1b gives hex[1] and hex[11], so the text reads \x1b.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kMost) out += "...";
  return out;
}

// Reads only the form and looks nothing up in the scene, so it can run before any scene exists. On
// failure *out may be partly filled.
bool ParseTarget(const std::string& target, TargetForm* out, std::string* error) {
  *out = TargetForm{};
  auto bad = [&](const std::string& why) {
    *error = "cannot read target \"" + EchoInput(target) + "\": " + why;
    return false;
  };
  if (!target.empty() && target[0] == '@') {
    std::string t = target.substr(1);
    if (t.empty()) return bad("an object path or Class.field after @");
    out->kind = TargetForm::Kind::Object;
    // The path keeps everything after the @ even when a class and field are split off below,
    // because ResolveTargetObject falls back to it for object names with a dot.
    out->path = t;
    size_t dot = t.find('.'), slash = t.find('/');
    // A dot counts only before the first slash: "@Pan/a.b" stays a plain path, while "@A.b[1]/C"
    // becomes class A, field b, index 1 and child C.
    if (dot == std::string::npos || (slash != std::string::npos && slash < dot)) return true;
    out->cls = t.substr(0, dot);
    std::string field = t.substr(dot + 1);
    // The child is cut off before brackets are looked for, so brackets after the slash remain part
    // of the child's path.
    if (auto sl = field.find('/'); sl != std::string::npos) {
      out->child = field.substr(sl + 1);
      field = field.substr(0, sl);
    }
    if (auto br = field.find('['); br != std::string::npos) {
      std::string digits = field.substr(br + 1);
      if (digits.empty() || digits.back() != ']') return bad("a list index is written [N]");
      digits.pop_back();
      // Ten digits at most keep atoll within long long; the test after it then narrows the value
      // to what an int holds.
      if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return bad("a list index is a whole number of 0 or more");
      long long n = std::atoll(digits.c_str());
      if (n > 2147483647LL) return bad("the list index is too large");
      out->index = static_cast<int>(n);
      field = field.substr(0, br);
    } else if (field.find(']') != std::string::npos) {
      return bad("a list index is written [N]");
    }
    out->field = field;
    return true;
  }
  std::vector<std::string> w = Words(target);
  if (w.size() == 3 && w[0] == "px") {
    out->kind = TargetForm::Kind::Screen;
    if (Decimal(w[1], &out->x) && Decimal(w[2], &out->y)) return true;
    return bad("expected \"px X Y\" with decimal numbers");
  }
  // The kind is still World here, from the reset at the top.
  if (w.size() == 2 && Decimal(w[0], &out->x) && Decimal(w[1], &out->y)) return true;
  return bad("expected \"x y\", \"px X Y\" or \"@path\" with decimal numbers");
}

Behaviour* FindScript(const std::string& className) {
  Behaviour* found = nullptr;
  engine().world.Walk([&](SceneObject* o) {
    // The walk over one object's components does not stop at a match, so the !found test is what
    // keeps the first of several.
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !found && className == b->TypeName()) found = b;
    return !found;
  });
  return found;
}

SceneObject* ResolveTargetObject(const std::string& target, std::string* error) {
  TargetForm form;
  if (!ParseTarget(target, &form, error)) return nullptr;
  if (form.kind != TargetForm::Kind::Object) {
    *error = "\"" + EchoInput(target) + "\" does not name an object";
    return nullptr;
  }
  const std::string& t = form.path;
  if (form.cls.empty()) {
    SceneObject* o = engine().world.FindPath(t);
    if (!o) *error = "no object \"" + EchoInput(t) + "\"";
    return o;
  }
  const std::string &cls = form.cls, &field = form.field, &child = form.child;
  const int index = form.index;
  // A script class takes precedence over an object path spelled the same way; the path is tried
  // only when no such script is found.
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
    // A negative index means the field itself is the reference. Otherwise the field must be a list
    // with that element; a field that is no list, or an index past its end, leaves result null.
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
    // The child path is looked up from the referenced object, not from the scene's top.
    SceneObject* below = result->FindPath(child);
    if (!below) *error = "@" + t + ": no child \"" + child + "\"";
    return below;
  }
  return result;
}

bool ResolveTargetPoint(const std::string& target, Vec3* world, std::string* error) {
  TargetForm form;
  if (!ParseTarget(target, &form, error)) return false;
  if (form.kind == TargetForm::Kind::Object) {
    // The target is parsed a second time in here, which keeps the lookup of objects and its error
    // texts in one place.
    SceneObject* o = ResolveTargetObject(target, error);
    if (!o) return false;
    *world = o->position();
    // Each form ends at z 0, so points from objects, the screen and plain numbers lie in one
    // plane.
    world->z = 0;
    return true;
  }
  if (form.kind == TargetForm::Kind::Screen) {
    Camera* cam = engine().mainCamera();
    if (!cam) {
      *error = "no camera";
      return false;
    }
    *world = cam->ScreenToWorldPoint({form.x, form.y, 0});
    world->z = 0;
    return true;
  }
  *world = {form.x, form.y, 0};
  return true;
}

bool ReadScriptField(const std::string& classDotField, nlohmann::json* value) {
  size_t dot = classDotField.find('.');
  if (dot == std::string::npos) return false;
  // The script the dump lists under the plain class name: the first in walk order.
  Behaviour* b = FindScript(classDotField.substr(0, dot));
  if (!b) return false;
  FieldFinder f;
  // Everything after the first dot is taken as the field name, with no leading @, index or child
  // split off. *value is left alone when nothing matches.
  f.wanted = classDotField.substr(dot + 1);
  f.fn = [&](FieldRef ref) { *value = FieldValueJson(ref); };
  b->Fields(f);
  return f.found;
}

}  // namespace ss
