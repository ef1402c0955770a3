// Scene files: parsing, shared pieces, components and field binding.
#include "platform/scene/scene_loader.h"

#include <cmath>
#include <set>
#include <stdexcept>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/i18n/translator.h"
#include "platform/mask_paint/mask_paint.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/line_drawer.h"
#include "platform/render/sorting.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/widgets.h"

namespace ss {
namespace {

using json = nlohmann::json;

// Turns a scene's JSON into live objects, or into a list of its pictures without creating any.
// LoadText parses the text and gives it to a Builder, which expands shared pieces, creates the
// objects with their components, and queues each script's fields. Once the whole tree exists the
// queued fields are bound, so that a script can refer to objects further down the file. Bad
// content throws a LoadError from deep inside; LoadText turns it into an error result and destroys
// what was built, while Pictures keeps what it had gathered.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where we are, for messages: file, object path, and what is being read.
struct Ctx {
  std::string file;
  // Object names joined by slashes, such as "Kitchen/Table"; empty at the top of the file, and
  // then left out of the message.
  std::string path;
  // Being noreturn lets readers such as Prop end on a Fail without a return value, and lets
  // callers use what they checked right after it.
  [[noreturn]] void Fail(const std::string& what) const {
    throw LoadError(file + ": " + (path.empty() ? "" : "object \"" + path + "\": ") + what);
  }
};

// Whole numbers pass as well as fractions, so a file may write 2 for 2.0.
float Num(const json& j, const Ctx& c, const std::string& key) {
  if (!j.is_number()) c.Fail(key + ": expected a number");
  return j.get<float>();
}

// A lone number fills all three parts: 2 gives (2, 2, 2). A pair leaves z at zero: [1, 2] gives
// (1, 2, 0).
Vec3 V3(const json& j, const Ctx& c, const std::string& key) {
  if (j.is_number()) {
    float f = j.get<float>();
    return {f, f, f};
  }
  if (!j.is_array() || j.size() < 2 || j.size() > 3) c.Fail(key + ": expected [x, y] or [x, y, z]");
  for (auto& e : j)
    if (!e.is_number()) c.Fail(key + ": expected numbers");
  return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.f};
}

// Reads through V3, so a lone number fills both parts and a third number is checked but dropped.
// Particle ranges use it too: a lifetime of 2 gives a minimum and maximum of 2.
Vec2 V2(const json& j, const Ctx& c, const std::string& key) {
  Vec3 v = V3(j, c, key);
  return {v.x, v.y};
}

// Accepts hex text or a list of three or four numbers, with alpha 1 when it is left out. "#ff8000"
// gives 1, 128/255 = 0.502 and 0. List values are taken as they stand, without clamping.
Color Col(const json& j, const Ctx& c, const std::string& key) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) c.Fail(key + ": colour must be \"#rrggbb\" or \"#rrggbbaa\"");
    if (s[0] != '#') c.Fail(key + ": colour must start with #");
    auto hex = [&](size_t i) {
      try {
        size_t used = 0;
        int v = std::stoi(s.substr(i, 2), &used, 16);
        // stoi stops at the first character that is not a digit, so "1g" reads as 1 with one
        // character used. The Fail here passes through the catch below, because LoadError is a
        // runtime_error and not a logic_error.
        if (used != 2) c.Fail(key + ": bad hex digits");
        return v / 255.f;
      } catch (const std::logic_error&) {
        c.Fail(key + ": bad hex digits");
      }
    };
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.Fail(key + ": expected a colour");
  for (auto& e : j)
    if (!e.is_number()) c.Fail(key + ": expected numbers");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.f};
}

std::string Str(const json& j, const Ctx& c, const std::string& key) {
  if (!j.is_string()) c.Fail(key + ": expected a string");
  return j.get<std::string>();
}

bool Bool(const json& j, const Ctx& c, const std::string& key) {
  if (!j.is_boolean()) c.Fail(key + ": expected true or false");
  return j.get<bool>();
}

// A number written 2.0 is a fraction to the parser and is refused, even though its value is whole.
int Int(const json& j, const Ctx& c, const std::string& key) {
  if (!j.is_number_integer()) c.Fail(key + ": expected an integer");
  return j.get<int>();
}

// Makes a misspelt key stop the load instead of being silently ignored. A new key must be added to
// the caller's list as well as read, and "comment" is accepted just where a list names it.
void CheckKeys(const json& j, const Ctx& c, const std::string& what, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) c.Fail(what + ": expected an object");
  for (auto& [k, v] : j.items()) {
    bool ok = false;
    for (auto* a : allowed) ok = ok || k == a;
    if (!ok) c.Fail(what + ": unknown key \"" + k + "\"");
  }
}

// Checked here because SortingLayerRank gives an unknown name the rank of "Default", so a typing
// mistake would otherwise show up as a wrong drawing order.
std::string Layer(const json& j, const Ctx& c, const std::string& key) {
  std::string l = Str(j, c, key);
  if (!IsKnownSortingLayer(l)) c.Fail(key + ": unknown sorting layer \"" + l + "\"");
  return l;
}

// Holds the state of one pass over one file: the scripts waiting for their fields, the particle
// presets once read, and the references left unset. Build creates objects; ListPictures reads the
// same JSON and touches no world.
class Builder {
 public:
  Builder(Engine& e, int sceneId, std::string file) : e_(e), sceneId_(sceneId), file_(std::move(file)) {}

  void Build(const json& doc) {
    Ctx c{file_, ""};
    CheckKeys(doc, c, "scene", {"camera", "objects", "comment"});
    if (doc.contains("camera")) BuildCamera(doc["camera"], c);
    // A scene with nothing in it says so ("objects": []); a file without the list is not a scene.
    if (!doc.contains("objects")) c.Fail("objects: missing (a scene lists its objects, \"objects\": [])");
    if (!doc["objects"].is_array()) c.Fail("objects: expected a list");
    for (auto& o : doc["objects"]) BuildObject(o, nullptr, "");
    // Must follow the loop above: Resolve looks objects up by path, and an object not yet created
    // would be reported as missing.
    for (auto& b : bindings_) Bind(b);
  }
  // Public reference fields that the file leaves out, one line each. They are reported to the
  // caller and do not fail the load.
  std::vector<std::string> unbound;

  // Estimates drawn sizes in pixels. The camera shows 2 * orthographicSize units over the screen's
  // height, so 3.2 on a screen 1080 high gives 1080 / 6.4 = 168.75 pixels per unit. Entries of the
  // wrong type are skipped here, since this is a forecast and Build is what reports them.
  void ListPictures(const json& doc, float screenHeight, std::vector<ScenePicture>* out) {
    float ortho = Camera().orthographicSize;
    if (doc.contains("camera") && doc["camera"].is_object() && doc["camera"].contains("orthographicSize") &&
        doc["camera"]["orthographicSize"].is_number())
      ortho = doc["camera"]["orthographicSize"].get<float>();
    // Written as a negated test so that NaN is refused along with zero and negative sizes, before
    // the division.
    if (!(ortho > 0) || !doc.contains("objects") || !doc["objects"].is_array()) return;
    const float ppu = screenHeight / (2 * ortho);
    for (auto& o : doc["objects"]) ListObject(o, ppu, ppu, 1, out);
  }

 private:
  // sx and sy are pixels per unit with the scales of all parents multiplied in; passed by value,
  // they leave siblings unaffected. "active" is not looked at, so objects hidden at first are
  // listed too.
  void ListObject(const json& raw, float sx, float sy, int depth, std::vector<ScenePicture>* out) {
    if (depth > kMaxObjectDepth || !raw.is_object()) return;
    Ctx c{file_, ""};
    json expanded;
    // A shared piece that cannot be read throws from here and ends the whole listing; Pictures
    // catches it and returns the pictures found so far.
    if (raw.contains("prefab")) expanded = Expand(raw, c);
    const json& j = expanded.is_null() ? raw : expanded;
    if (j.contains("scale") && j["scale"].is_array() && j["scale"].size() >= 2 && j["scale"][0].is_number() &&
        j["scale"][1].is_number()) {
      // A negative scale mirrors the picture but does not change how many pixels it covers.
      sx *= std::fabs(j["scale"][0].get<float>());
      sy *= std::fabs(j["scale"][1].get<float>());
    }
    for (const char* key : {"sprite", "image"}) {
      if (!j.contains(key) || !j[key].is_object()) continue;
      const json& s = j[key];
      if (s.contains("enabled") && s["enabled"] == false) continue;
      const json* image = s.contains("image") ? &s["image"] : nullptr;
      // The picture may be a plain path or an object holding one, the same two forms SpriteRef
      // accepts.
      if (image && image->is_object()) image = image->contains("image") ? &(*image)["image"] : nullptr;
      if (!image || !image->is_string() || !s.contains("size") || !s["size"].is_array() || s["size"].size() < 2 ||
          !s["size"][0].is_number() || !s["size"][1].is_number())
        continue;
      // The size comes from the component's own "size", not from one inside the picture object. At
      // 168.75 pixels per unit and scale 0.5, a size of [1.2, 0.8] gives 101.25 x 67.5.
      ScenePicture p{image->get<std::string>(), s["size"][0].get<float>() * sx, s["size"][1].get<float>() * sy};
      // Pictures under one pixel either way are left out.
      if (p.w >= 1 && p.h >= 1) out->push_back(std::move(p));
    }
    if (j.contains("children") && j["children"].is_array())
      for (auto& ch : j["children"]) ListObject(ch, sx, sy, depth + 1, out);
  }

  struct Binding {
    // Not owned: the scene object holds the script, so this pointer is good while the object
    // lives.
    Behaviour* script;
    // A copy, because the JSON of an expanded shared piece is local to BuildObject and is gone by
    // the time fields are bound.
    json fields;
    Ctx ctx;
  };

  void BuildCamera(const json& j, const Ctx& c) {
    CheckKeys(j, c, "camera", {"orthographicSize", "aspect", "background", "position"});
    SceneObject* o = e_.world.Create("Main Camera", sceneId_);
    o->tag = "MainCamera";
    // Set before the file's own position is read, so it stands when the file gives none. A
    // position of two numbers replaces it with z = 0.
    o->SetLocalPosition({0, 0, -10});
    auto* cam = o->AddComponent<Camera>();
    if (j.contains("orthographicSize")) cam->orthographicSize = Num(j["orthographicSize"], c, "camera.orthographicSize");
    if (j.contains("aspect")) cam->aspect = Num(j["aspect"], c, "camera.aspect");
    if (j.contains("background")) cam->background = Col(j["background"], c, "camera.background");
    if (j.contains("position")) o->SetLocalPosition(V3(j["position"], c, "camera.position"));
  }

  // A shared piece, with the entry's own keys laid over it; children merge by name.
  json Expand(const json& entry, const Ctx& c, int depth = 0) {
    if (!entry.is_object()) c.Fail("object entry: expected an object");
    // Ends the recursion: an entry without a shared piece is returned as it is. Children are not
    // expanded here; BuildObject and ListObject expand each one when they reach it.
    if (!entry.contains("prefab")) return entry;
    // Also stops a piece that names itself, directly or through others, which would otherwise
    // recurse without end.
    if (depth > 8) c.Fail("prefab: shared pieces nested too deep (more than 8 levels)");
    std::string rel = Str(entry["prefab"], c, "prefab");
    std::string text, err;
    if (!e_.assets.ReadText("scenes/" + rel, &text, &err)) c.Fail("prefab \"" + rel + "\": " + err);
    // Parsed without exceptions, so that bad JSON comes back as a discarded value and the message
    // can name the piece.
    json base = json::parse(text, nullptr, false);
    if (base.is_discarded()) c.Fail("prefab \"" + rel + "\": not valid JSON");
    // A piece may build on another piece. The inner one is expanded first, so keys nearer to the
    // scene's entry win, and the context passed down names the piece in its messages.
    base = Expand(base, Ctx{file_ + " (via scenes/" + rel + ")", c.path}, depth + 1);
    json over = entry;
    // Left in, the key would be merged back into the result and BuildObject would refuse it as
    // unknown.
    over.erase("prefab");
    Merge(base, over);
    return base;
  }

  // Lays one entry over another: objects merge key by key, and other values, lists included, are
  // replaced whole. A base sprite {"image": "a.svg", "order": 1} under {"order": 5} keeps its
  // image and takes order 5.
  static void Merge(json& base, const json& over) {
    for (auto& [k, v] : over.items()) {
      // Children are the exception to replacing lists, so an entry can change one part of a shared
      // piece by name and leave the others alone. When the base has no children, the list is
      // simply copied below.
      if (k == "children" && base.contains("children") && v.is_array()) {
        for (auto& ch : v) {
          bool merged = false;
          if (ch.contains("name"))
            for (auto& bch : base["children"])
              if (bch.value("name", "") == ch["name"]) {
                // The first base child of that name takes the changes and keeps its place in the
                // list.
                Merge(bch, ch);
                merged = true;
                break;
              }
          // Children with no name, or with a name new to the base, are added after those of the
          // piece.
          if (!merged) base["children"].push_back(ch);
        }
      } else if (v.is_object() && base.contains(k) && base[k].is_object()) {
        Merge(base[k], v);
      } else {
        base[k] = v;
      }
    }
  }

  // Deeper trees than any kitchen needs are refused before they cost stack or time.
  static constexpr int kMaxObjectDepth = 64;

  // Builds one object and then its subtree. The object is created before its components and
  // children because they attach to it. A failure part way leaves it in the world for LoadText to
  // destroy with the rest of the scene.
  void BuildObject(const json& raw, SceneObject* parent, const std::string& parentPath, int depth = 1) {
    // The object's own name is not yet known, so errors up to the name check are reported against
    // its parent.
    Ctx c0{file_, parentPath};
    if (depth > kMaxObjectDepth)
      c0.Fail("children: objects nested too deep (more than " + std::to_string(kMaxObjectDepth) + " levels)");
    // Only a shared piece needs a merged copy; a plain entry is read where it stands
    // (copying every subtree at every level would make deep trees quadratic).
    json expanded;
    if (raw.is_object() && raw.contains("prefab")) expanded = Expand(raw, c0);
    else if (!raw.is_object()) c0.Fail("object entry: expected an object");
    // Expand returns an object or throws, so null here means that there was no shared piece.
    const json& j = expanded.is_null() ? raw : expanded;
    if (!j.contains("name") || !j["name"].is_string()) c0.Fail("an object has no \"name\"");
    std::string name = j["name"];
    Ctx c{file_, parentPath.empty() ? name : parentPath + "/" + name};
    CheckKeys(j, c, "object",
              {"name", "active", "tag", "position", "rotation", "scale", "sprite", "collider", "animator",
               "particles", "line", "image", "text", "button", "audio", "mask", "script", "scripts",
               "children", "comment", "keepAcrossScenes"});
    SceneObject* o = e_.world.Create(name, sceneId_, parent);
    if (j.contains("tag")) o->tag = Str(j["tag"], c, "tag");
    if (j.contains("position")) o->SetLocalPosition(V3(j["position"], c, "position"));
    if (j.contains("rotation")) o->SetLocalEulerAngles(V3(j["rotation"], c, "rotation"));
    if (j.contains("scale")) o->SetLocalScale(V3(j["scale"], c, "scale"));
    // Inactive objects are built inactive, so nothing of theirs wakes at load.
    if (j.contains("active") && !Bool(j["active"], c, "active")) o->SetActiveAtLoad(false);
    // An object kept this way would outlive its scene, which is why a failed load asks
    // DestroyScene to include survivors.
    if (j.contains("keepAcrossScenes") && Bool(j["keepAcrossScenes"], c, "keepAcrossScenes")) o->dontDestroyOnLoad = true;
    if (j.contains("sprite")) BuildSprite(o, j["sprite"], c);
    if (j.contains("collider")) BuildCollider(o, j["collider"], c);
    if (j.contains("animator")) BuildAnimator(o, j["animator"], c);
    if (j.contains("particles")) BuildParticles(o, j["particles"], c);
    if (j.contains("line")) BuildLine(o, j["line"], c);
    if (j.contains("image")) BuildImage(o, j["image"], c);
    if (j.contains("text")) BuildText(o, j["text"], c);
    // Must come after "sprite" and "image": a button without a size takes it from the component
    // they added.
    if (j.contains("button")) BuildButton(o, j["button"], c);
    if (j.contains("audio")) BuildAudio(o, j["audio"], c);
    if (j.contains("mask")) BuildMask(o, j["mask"], c);
    if (j.contains("script")) BuildScript(o, j["script"], c);
    // Both forms may stand in one object; the single script is then created and bound before those
    // of the list.
    if (j.contains("scripts")) {
      if (!j["scripts"].is_array()) c.Fail("scripts: expected a list");
      for (auto& s : j["scripts"]) BuildScript(o, s, c);
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) c.Fail("children: expected a list");
      for (auto& ch : j["children"]) BuildObject(ch, o, c.path, depth + 1);
    }
  }

  // Accepts null for no sprite, a path, or an object with a path and a size. A file that does not
  // exist fails the load here, with the key that named it, and not later when it is drawn.
  Sprite SpriteRef(const json& j, const Ctx& c, const std::string& key) {
    Sprite s;
    if (j.is_null()) return s;
    if (j.is_object()) {
      CheckKeys(j, c, key, {"image", "size"});
      if (!j.contains("image")) c.Fail(key + ": no image");
      s.image = Str(j["image"], c, key + ".image");
      if (j.contains("size")) s.size = V2(j["size"], c, key + ".size");
    } else {
      s.image = Str(j, c, key);
    }
    if (!s.image.empty() && !e_.assets.SpriteExists(s.image)) c.Fail(key + ": no sprite file sprites/" + s.image);
    return s;
  }

  SoundClipRef ClipRef(const json& j, const Ctx& c, const std::string& key) {
    if (j.is_null()) return nullptr;
    std::string err;
    auto clip = e_.assets.Clip(Str(j, c, key), &err);
    // A null clip is an error just when the asset store gives a reason; otherwise the null is
    // passed on and the field stays silent.
    if (!clip && !err.empty()) c.Fail(key + ": " + err);  // (no error: a voice this language has not)
    return clip;
  }

  // As in the other component builders, a key that is left out keeps the component's own default.
  void BuildSprite(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "sprite", {"image", "size", "color", "flipX", "flipY", "layer", "order", "enabled"});
    auto* s = o->AddComponent<SpriteView>();
    // Assigned directly and not through SetSprite, so a size inside the picture object does not
    // change the view's size; the "size" key does that.
    if (j.contains("image")) s->sprite = SpriteRef(j["image"], c, "sprite.image");
    if (j.contains("size")) s->size = V2(j["size"], c, "sprite.size");
    if (j.contains("color")) s->color = Col(j["color"], c, "sprite.color");
    if (j.contains("flipX")) s->flipX = Bool(j["flipX"], c, "sprite.flipX");
    if (j.contains("flipY")) s->flipY = Bool(j["flipY"], c, "sprite.flipY");
    if (j.contains("layer")) s->sortingLayerName = Layer(j["layer"], c, "sprite.layer");
    if (j.contains("order")) s->sortingOrder = Int(j["order"], c, "sprite.order");
    if (j.contains("enabled")) s->enabled = Bool(j["enabled"], c, "sprite.enabled");
  }

  void BuildCollider(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "collider", {"size", "center"});
    auto* b = o->AddComponent<BoxCollider>();
    if (j.contains("size")) b->size = V2(j["size"], c, "collider.size");
    if (j.contains("center")) b->center = V2(j["center"], c, "collider.center");
  }

  // Maps a track's property name to its enum value. A new property needs a row here, and its own
  // key form in BuildAnimator if its values are not plain numbers.
  AnimProperty Prop(const json& j, const Ctx& c) {
    static const std::pair<const char*, AnimProperty> names[] = {
        {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation},
        {"scale", AnimProperty::Scale},       {"color", AnimProperty::Color},
        {"alpha", AnimProperty::Alpha},       {"sprite", AnimProperty::Sprite},
        {"active", AnimProperty::Active}};
    std::string s = Str(j, c, "animator track property");
    for (auto& [n, p] : names)
      if (s == n) return p;
    c.Fail("animator: unknown track property \"" + s + "\"");
  }

  // Reads all states into a table, gives the table to the animator, then picks the default state
  // from it. What a key may hold depends on the track's property, so the property is read before
  // the keys.
  void BuildAnimator(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "animator", {"default", "states", "enabled"});
    auto* a = o->AddComponent<Animator>();
    auto table = std::make_shared<AnimStateTable>();
    if (j.contains("states")) {
      if (!j["states"].is_object()) c.Fail("animator.states: expected an object of states");
      for (auto& [name, sj] : j["states"].items()) {
        std::string key = "animator.states." + name;
        CheckKeys(sj, c, key, {"length", "loop", "tracks"});
        AnimState st;
        if (sj.contains("length")) st.length = Num(sj["length"], c, key + ".length");
        if (sj.contains("loop")) st.loop = Bool(sj["loop"], c, key + ".loop");
        if (sj.contains("tracks")) {
          for (auto& tj : sj["tracks"]) {
            CheckKeys(tj, c, key + ".tracks", {"path", "property", "keys"});
            AnimTrack tr;
            if (tj.contains("path")) tr.path = Str(tj["path"], c, key + ".path");
            // A track that names no property moves the position.
            tr.property = Prop(tj.value("property", json("position")), c);
            if (!tj.contains("keys") || !tj["keys"].is_array()) c.Fail(key + ": a track has no keys");
            for (auto& kj : tj["keys"]) {
              if (!kj.is_array() || kj.empty() || !kj[0].is_number()) c.Fail(key + ": a key must be [time, value...]");
              AnimKey k;
              k.time = kj[0].get<float>();
              if (tr.property == AnimProperty::Sprite) {
                if (kj.size() != 2) c.Fail(key + ": a sprite key is [time, \"image\"]");
                // Just the path is kept, since a key has no place for a size. Reading it through
                // SpriteRef still checks that the file exists.
                k.sprite = SpriteRef(kj[1], c, key + " sprite key").image;
              } else if (tr.property == AnimProperty::Active) {
                if (kj.size() != 2 || !kj[1].is_boolean()) c.Fail(key + ": an active key is [time, true|false]");
                // Stored as 1 or 0 in the first value, so a switch uses the same key type as the
                // numbers.
                k.value[0] = kj[1].get<bool>() ? 1.f : 0.f;
              } else {
                // The numbers after the time fill value[0] to value[3] in order: [0.5, 1, 2] sets
                // the first two to 1 and 2 and leaves the others at their defaults.
                for (size_t i = 1; i < kj.size() && i <= 4; ++i) {
                  if (!kj[i].is_number()) c.Fail(key + ": key values must be numbers");
                  k.value[i - 1] = kj[i].get<float>();
                }
                // One number scales evenly: [0.5, 2] sets all three axes to 2, where the loop
                // above set just x.
                if (tr.property == AnimProperty::Scale && kj.size() == 2) k.value[1] = k.value[2] = k.value[0];
              }
              // Two keys at the same time are accepted; a key earlier than the one before it is
              // refused.
              if (!tr.keys.empty() && k.time < tr.keys.back().time) c.Fail(key + ": keys must be in time order");
              tr.keys.push_back(k);
            }
            st.tracks.push_back(std::move(tr));
          }
        }
        (*table)[name] = std::move(st);
      }
    }
    // Must come before the default state is checked, because that check asks the animator itself.
    a->states = table;
    if (j.contains("default")) {
      a->defaultState = Str(j["default"], c, "animator.default");
      if (!a->HasState(a->defaultState)) c.Fail("animator.default: no state \"" + a->defaultState + "\"");
    }
    // Left until last, when the states and the default state are in place.
    if (j.contains("enabled")) a->SetEnabled(Bool(j["enabled"], c, "animator.enabled"));
  }

  void BuildParticles(SceneObject* o, const json& raw, const Ctx& c) {
    // A copy, since the preset is merged into it.
    json j = raw;
    if (j.contains("preset")) {
      std::string name = Str(j["preset"], c, "particles.preset");
      const json& presets = Presets(c);
      if (!presets.contains(name)) c.Fail("particles.preset: no preset \"" + name + "\" in scenes/shared/particles.json");
      // Copied so that the entry's changes do not leak into the cached presets and into later
      // effects that use them.
      json base = presets[name];
      // Removed before merging, or the key would return with the entry's values and be refused
      // below.
      j.erase("preset");
      Merge(base, j);
      j = base;
    }
    // Runs after the merge, so a wrong key in the preset is caught as well as one in the entry.
    CheckKeys(j, c, "particles",
              {"sprite", "duration", "loop", "rate", "burst", "lifetime", "speed", "angle", "spread", "gravity",
               "size", "color", "colorEnd", "radius", "spin", "playOnAwake", "layer", "order", "max", "comment"});
    auto* p = o->AddComponent<ParticleEffect>();
    auto& s = p->settings;
    if (j.contains("sprite")) s.sprite = SpriteRef(j["sprite"], c, "particles.sprite");
    if (j.contains("duration")) s.duration = Num(j["duration"], c, "particles.duration");
    if (j.contains("loop")) s.loop = Bool(j["loop"], c, "particles.loop");
    if (j.contains("rate")) s.rate = Num(j["rate"], c, "particles.rate");
    if (j.contains("burst")) s.burst = Int(j["burst"], c, "particles.burst");
    // The pair is a minimum and a maximum: [0.5, 1.5] sets lifetimeMin to 0.5 and lifetimeMax to
    // 1.5.
    if (j.contains("lifetime")) { Vec2 v = V2(j["lifetime"], c, "particles.lifetime"); s.lifetimeMin = v.x; s.lifetimeMax = v.y; }
    if (j.contains("speed")) { Vec2 v = V2(j["speed"], c, "particles.speed"); s.speedMin = v.x; s.speedMax = v.y; }
    if (j.contains("angle")) s.angle = Num(j["angle"], c, "particles.angle");
    if (j.contains("spread")) s.spread = Num(j["spread"], c, "particles.spread");
    if (j.contains("gravity")) s.gravity = Num(j["gravity"], c, "particles.gravity");
    // Unlike lifetime and speed, this pair is a start and an end, not a range.
    if (j.contains("size")) { Vec2 v = V2(j["size"], c, "particles.size"); s.sizeStart = v.x; s.sizeEnd = v.y; }
    if (j.contains("color")) s.colorStart = Col(j["color"], c, "particles.color");
    if (j.contains("colorEnd")) s.colorEnd = Col(j["colorEnd"], c, "particles.colorEnd");
    if (j.contains("radius")) s.radius = Num(j["radius"], c, "particles.radius");
    if (j.contains("spin")) s.spin = Num(j["spin"], c, "particles.spin");
    if (j.contains("playOnAwake")) s.playOnAwake = Bool(j["playOnAwake"], c, "particles.playOnAwake");
    if (j.contains("layer")) s.sortingLayerName = Layer(j["layer"], c, "particles.layer");
    if (j.contains("order")) s.sortingOrder = Int(j["order"], c, "particles.order");
    if (j.contains("max")) s.maxParticles = Int(j["max"], c, "particles.max");
  }

  // Reads the presets file at the first use and keeps it for the rest of this load. A scene
  // without presets never needs the file. The reference returned points into the Builder, so
  // callers copy what they mean to change.
  const json& Presets(const Ctx& c) {
    if (presets_.is_null()) {
      std::string text, err;
      if (!e_.assets.ReadText("scenes/shared/particles.json", &text, &err)) c.Fail("particles.preset: " + err);
      presets_ = json::parse(text, nullptr, false);
      if (presets_.is_discarded() || !presets_.is_object()) c.Fail("scenes/shared/particles.json: not a JSON object");
    }
    return presets_;
  }

  void BuildLine(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "line", {"points", "width", "color", "worldSpace", "dashed", "layer", "order"});
    auto* l = o->AddComponent<LineDrawer>();
    // Points are read like positions, so a pair gives a point at z = 0.
    if (j.contains("points"))
      for (auto& p : j["points"]) l->points.push_back(V3(p, c, "line.points"));
    if (j.contains("width")) l->width = Num(j["width"], c, "line.width");
    if (j.contains("color")) l->color = Col(j["color"], c, "line.color");
    if (j.contains("worldSpace")) l->worldSpace = Bool(j["worldSpace"], c, "line.worldSpace");
    if (j.contains("dashed")) l->dashed = Bool(j["dashed"], c, "line.dashed");
    if (j.contains("layer")) l->sortingLayerName = Layer(j["layer"], c, "line.layer");
    if (j.contains("order")) l->sortingOrder = Int(j["order"], c, "line.order");
  }

  void BuildImage(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "image", {"image", "size", "color", "fill", "method", "layer", "order", "enabled"});
    auto* f = o->AddComponent<FillImage>();
    if (j.contains("image")) f->sprite = SpriteRef(j["image"], c, "image.image");
    if (j.contains("size")) f->size = V2(j["size"], c, "image.size");
    if (j.contains("color")) f->color = Col(j["color"], c, "image.color");
    if (j.contains("fill")) f->SetFillAmount(Num(j["fill"], c, "image.fill"));
    // Names are matched exactly, lower case included; an unknown one fails the load instead of
    // falling back to a default.
    if (j.contains("method")) {
      std::string m = Str(j["method"], c, "image.method");
      if (m == "horizontal") f->fillMethod = FillMethod::Horizontal;
      else if (m == "vertical") f->fillMethod = FillMethod::Vertical;
      else if (m == "radial") f->fillMethod = FillMethod::Radial;
      else c.Fail("image.method: expected horizontal, vertical or radial");
    }
    if (j.contains("layer")) f->sortingLayerName = Layer(j["layer"], c, "image.layer");
    if (j.contains("order")) f->sortingOrder = Int(j["order"], c, "image.order");
    if (j.contains("enabled")) f->enabled = Bool(j["enabled"], c, "image.enabled");
  }

  void BuildText(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "text", {"text", "fontSize", "color", "align", "box", "bold", "layer", "order"});
    auto* t = o->AddComponent<UIText>();
    // Translated once, here: the text a player reads (English stays as written).
    if (j.contains("text")) {
      // The words of the file are kept beside the translated text, which may differ from them.
      t->written = Str(j["text"], c, "text.text");
      t->text = i18n::Translate(t->written);
    }
    if (j.contains("fontSize")) t->fontSize = Num(j["fontSize"], c, "text.fontSize");
    if (j.contains("color")) t->color = Col(j["color"], c, "text.color");
    if (j.contains("box")) t->box = V2(j["box"], c, "text.box");
    if (j.contains("bold")) t->bold = Bool(j["bold"], c, "text.bold");
    if (j.contains("align")) {
      std::string a = Str(j["align"], c, "text.align");
      if (a == "left") t->align = TextAlign::Left;
      else if (a == "center") t->align = TextAlign::Center;
      else if (a == "right") t->align = TextAlign::Right;
      else c.Fail("text.align: expected left, center or right");
    }
    if (j.contains("layer")) t->sortingLayerName = Layer(j["layer"], c, "text.layer");
    if (j.contains("order")) t->sortingOrder = Int(j["order"], c, "text.order");
  }

  void BuildButton(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "button", {"size", "interactable"});
    auto* b = o->AddComponent<UIButton>();
    // The button's own size wins, then the size of a fill image on the same object, then that of a
    // sprite. With none of them the button keeps its default size.
    if (j.contains("size")) b->size = V2(j["size"], c, "button.size");
    else if (auto* f = o->GetComponent<FillImage>()) b->size = f->size;
    else if (auto* s = o->GetComponent<SpriteView>()) b->size = s->size;
    if (j.contains("interactable")) b->interactable = Bool(j["interactable"], c, "button.interactable");
  }

  void BuildAudio(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "audio", {"clip", "loop", "volume", "playOnAwake", "music"});
    auto* a = o->AddComponent<AudioSource>();
    // May leave the clip null without an error, as ClipRef allows.
    if (j.contains("clip")) a->clip = ClipRef(j["clip"], c, "audio.clip");
    if (j.contains("loop")) a->loop = Bool(j["loop"], c, "audio.loop");
    if (j.contains("volume")) a->volume = Num(j["volume"], c, "audio.volume");
    if (j.contains("playOnAwake")) a->playOnAwake = Bool(j["playOnAwake"], c, "audio.playOnAwake");
    if (j.contains("music")) a->music = Bool(j["music"], c, "audio.music");
  }

  void BuildMask(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "mask", {"covered", "size", "brushRadius", "stopTouch", "start", "clearTo", "layer", "order"});
    auto* m = o->AddComponent<MaskPainting>();
    if (j.contains("covered")) m->covered = SpriteRef(j["covered"], c, "mask.covered");
    if (j.contains("size")) m->size = V2(j["size"], c, "mask.size");
    if (j.contains("brushRadius")) m->brushRadius = Num(j["brushRadius"], c, "mask.brushRadius");
    if (j.contains("stopTouch")) m->stopTouch = Bool(j["stopTouch"], c, "mask.stopTouch");
    if (j.contains("start")) m->startValue = Num(j["start"], c, "mask.start");
    if (j.contains("clearTo")) m->clearValue = Num(j["clearTo"], c, "mask.clearTo");
    if (j.contains("layer")) m->sortingLayerName = Layer(j["layer"], c, "mask.layer");
    if (j.contains("order")) m->sortingOrder = Int(j["order"], c, "mask.order");
  }

  // Creates the script by its class name and attaches it, but does not set its fields: they may
  // point to objects that do not exist yet, so they wait in bindings_.
  void BuildScript(SceneObject* o, const json& j, const Ctx& c) {
    CheckKeys(j, c, "script", {"class", "fields", "enabled"});
    // A missing class reads as null, which Str refuses with a message naming the key.
    std::string cls = Str(j.value("class", json()), c, "script.class");
    auto script = e_.scripts.Create(cls);
    if (!script) c.Fail("script: unknown class \"" + cls + "\"");
    // Taken before the script is moved into the object, because the unique_ptr is empty
    // afterwards.
    Behaviour* raw = script.get();
    if (j.contains("enabled")) raw->enabled = Bool(j["enabled"], c, "script.enabled");
    o->AddComponentOwned(std::move(script));
    // A script without fields is still queued with an empty set, so that its unset references are
    // reported.
    json fields = j.value("fields", json::object());
    if (!fields.is_object()) c.Fail(cls + ".fields: expected an object");
    bindings_.push_back({raw, fields, c});
  }

  // ------------------------------------------------------------ field binding

  SceneObject* Resolve(const json& j, const Ctx& c, const std::string& field) {
    if (j.is_null()) return nullptr;
    std::string path = Str(j, c, field);
    SceneObject* o = e_.world.FindPath(path, sceneId_);
    if (!o) c.Fail(field + ": no object \"" + path + "\"");
    return o;
  }

  // Writes one JSON value into a script's field through the typed pointer in ref, choosing the
  // reader from the pointer's type. A type added to FieldRef needs a branch here: without one the
  // chain still compiles and the value is silently dropped.
  void Assign(FieldRef ref, const json& j, const Ctx& c, const std::string& field) {
    std::visit(
        [&](auto* p) {
          using P = std::remove_pointer_t<decltype(p)>;
          if constexpr (std::is_same_v<P, bool>) *p = Bool(j, c, field);
          else if constexpr (std::is_same_v<P, int>) *p = Int(j, c, field);
          else if constexpr (std::is_same_v<P, float>) *p = Num(j, c, field);
          else if constexpr (std::is_same_v<P, std::string>) *p = Str(j, c, field);
          else if constexpr (std::is_same_v<P, Vec3>) *p = V3(j, c, field);
          else if constexpr (std::is_same_v<P, Color>) *p = Col(j, c, field);
          else if constexpr (std::is_same_v<P, Ref<SceneObject>>) *p = Resolve(j, c, field);
          else if constexpr (std::is_same_v<P, ComponentSlot>) {
            SceneObject* o = Resolve(j, c, field);
            // Assigning no object clears the reference and succeeds, so when this fails o is not
            // null and its path can be used in the message.
            if (!p->Assign(o))
              c.Fail(field + ": object \"" + o->Path() + "\" has no " + p->typeName());
          } else if constexpr (std::is_same_v<P, Sprite>) *p = SpriteRef(j, c, field);
          else if constexpr (std::is_same_v<P, SoundClipRef>) *p = ClipRef(j, c, field);
          else if constexpr (std::is_same_v<P, AnimationClip>) p->name = j.is_null() ? "" : Str(j, c, field);
          else if constexpr (std::is_same_v<P, ListSlot>) {
            if (!j.is_array()) c.Fail(field + ": expected a list");
            // Sized first, because With hands out a reference to an element that must already
            // exist. The list ends up exactly as long as the file's, whatever the script had put
            // in it.
            p->resize(j.size());
            // Each element goes through Assign again, so lists inside lists work, and a message
            // can name a spot such as "Foo.items[2][0]".
            for (size_t i = 0; i < j.size(); ++i)
              p->With(i, [&](FieldRef e) { Assign(e, j[i], c, field + "[" + std::to_string(i) + "]"); });
          }
        },
        ref);
  }

  // The visitor a script's Fields call reports to. It pairs each field the script names with the
  // value from the file, and remembers the names so that Bind can find the leftovers.
  struct Binder : FieldVisitor {
    Builder* b;
    Binding* bind;
    // Names of the public fields the script has reported.
    std::set<std::string> seen;
    void Visit(const char* name, FieldRef ref, bool isPublic) override {
      std::string cls = bind->script->TypeName();
      if (!isPublic) {
        // Refused aloud, so a scene cannot appear to set a value that the script keeps to itself.
        if (bind->fields.contains(name)) bind->ctx.Fail(cls + "." + name + ": is private, not set by a scene");
        return;
      }
      // Noted before the value is looked up, so the set holds the script's public fields whether
      // or not the file sets them.
      seen.insert(name);
      if (!bind->fields.contains(name)) {
        // A missing number or text keeps the script's default without a word; a missing reference
        // is worth reporting, because the script would find nothing there.
        if (IsReferenceField(ref)) b->unbound.push_back(bind->ctx.file + ": " + bind->ctx.path + ": " + cls + "." + name);
        return;
      }
      b->Assign(ref, bind->fields[name], bind->ctx, cls + "." + name);
    }
  };

  // Works from both sides: the script's walk assigns what it knows, then the file's keys are
  // compared with what was seen. A misspelt "plateColider" is never asked for by the script, so
  // the second step catches it.
  void Bind(Binding& bind) {
    Binder v;
    v.b = this;
    v.bind = &bind;
    bind.script->Fields(v);
    for (auto& [k, val] : bind.fields.items())
      if (!v.seen.count(k) && k != "comment")
        bind.ctx.Fail(std::string(bind.script->TypeName()) + ": unknown field \"" + k + "\"");
  }

  Engine& e_;
  int sceneId_;
  std::string file_;
  // Filled by BuildScript in the order scripts are met, and worked through by Build at the end.
  std::vector<Binding> bindings_;
  // Null until Presets has read the file.
  json presets_;
};

}  // namespace

// A ListSlot hides its element type, so a list counts whatever it holds, plain numbers included.
bool IsReferenceField(const FieldRef& ref) {
  return std::holds_alternative<Ref<SceneObject>*>(ref) || std::holds_alternative<ComponentSlot*>(ref) ||
         std::holds_alternative<Sprite*>(ref) || std::holds_alternative<SoundClipRef*>(ref) ||
         std::holds_alternative<AnimationClip*>(ref) || std::holds_alternative<ListSlot*>(ref);
}

// Maps a scene name to its file, "Map" to scenes/Map.json, and leaves the rest to LoadText.
SceneLoadResult SceneLoader::Load(const std::string& sceneName, int sceneId) {
  std::string rel = "scenes/" + sceneName + ".json";
  std::string text, err;
  SceneLoadResult r;
  // Nothing has been created at this point, so there is no scene to destroy.
  if (!engine_.assets.ReadText(rel, &text, &err)) {
    r.error = "assets/" + rel + ": " + err;
    return r;
  }
  return LoadText("assets/" + rel, text, sceneId);
}

// A best effort for preparing pictures ahead: an unreadable or malformed file gives an empty list,
// and trouble part way gives a shorter one. It reports no error.
std::vector<ScenePicture> SceneLoader::Pictures(const std::string& sceneName, float screenHeight) {
  std::vector<ScenePicture> out;
  std::string text, err;
  if (!engine_.assets.ReadText("scenes/" + sceneName + ".json", &text, &err)) return out;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return out;
  // The id is a placeholder, as ListPictures creates no objects that would carry it.
  Builder b(engine_, -1, "assets/scenes/" + sceneName + ".json");
  try {
    b.ListPictures(doc, screenHeight, &out);
  } catch (const LoadError&) {
    // A shared piece that cannot be read: the load will say so; the list stops here.
  } catch (const json::exception&) {
  }
  return out;
}

// The point where exceptions become results: LoadError and JSON errors end here as text in
// r.error, with ok left unset. After a failure no object of this scene is meant to stay live.
SceneLoadResult SceneLoader::LoadText(const std::string& file, const std::string& text, int sceneId) {
  SceneLoadResult r;
  json doc;
  try {
    // Parsed outside the Builder's try block, so malformed text returns before anything is
    // created.
    doc = json::parse(text);
  } catch (const json::exception& e) {  // parse_error, or out_of_range for a number too large to hold
    r.error = file + ": malformed JSON: " + e.what();
    return r;
  }
  Builder b(engine_, sceneId, file);
  try {
    b.Build(doc);
  } catch (const LoadError& e) {
    r.error = e.what();
  } catch (const json::exception& e) {
    // For values of an unexpected type that no reader had checked. Unlike a LoadError, the JSON
    // library's message does not name the file, so it is added.
    r.error = file + ": " + e.what();
  }
  if (!r.error.empty()) {
    // Marked destroyed now (reads as none, never wakes), freed at the end of the frame:
    // freeing here would also free what scripts destroyed earlier in this frame.
    engine_.world.DestroyScene(sceneId, /*includingSurvivors=*/true);
    return r;
  }
  r.ok = true;
  // Passed on even though the load succeeded; it is for the caller to decide what an unset
  // reference means.
  r.unbound = std::move(b.unbound);
  return r;
}

}  // namespace ss
