// The per-frame invariants of the monkey.
#include "tests/monkey/monkey_checks.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine.h"
#include "shell/levels/level_controller.h"

namespace ss {

// Gives the monkey its verdict on a frame and holds the list of errors a scene may log without
// failing. MonkeyChecks hooks the log while it lives and gathers error lines; BeforeFrame notes
// the frame count, and AfterFrame compares it, sorts the gathered errors, walks the world and
// builds a draw list to look for broken values. The two must bracket exactly one frame, since the
// count has to grow by one. Only the first failure found is returned, so the order of the checks
// decides which one is reported.
bool AllowedErrors::Load(const std::string& file, std::string* why) {
  std::ifstream in(file);
  if (!in) {
    *why = "cannot open " + file;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.contains("scenes") || !doc["scenes"].is_object()) {
    *why = file + ": expected {\"scenes\": {\"name\": [\"text\", ...]}}";
    return false;
  }
  for (auto& [scene, list] : doc["scenes"].items()) {
    if (!list.is_array()) {
      *why = file + ": " + scene + ": expected a list of texts";
      return false;
    }
    for (auto& t : list)
      if (t.is_string()) byScene_[scene].push_back(t.get<std::string>());
  }
  return true;
}

bool AllowedErrors::Allows(const std::string& scene, const std::string& text) const {
  // The shared list is tried before the scene's own, and one matching substring in either is
  // enough.
  for (const char* key : {"*", scene.c_str()}) {
    auto it = byScene_.find(key);
    if (it == byScene_.end()) continue;
    for (auto& part : it->second)
      if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

bool IsMissingSceneFile(const std::string& text) {
  // "assets/scenes/NAME.json: cannot open <path>" for a listed scene still to be made.
  static const std::string prefix = "assets/scenes/", middle = ".json: cannot open ";
  if (text.rfind(prefix, 0) != 0) return false;
  size_t end = text.find(middle);
  if (end == std::string::npos) return false;
  // For "assets/scenes/Kitchen.json: cannot open ..." the prefix is 14 long and end is 21, so the
  // name is the 7 letters between.
  std::string name = text.substr(prefix.size(), end - prefix.size());
  return engine().SceneExists(name) && !engine().assets.Exists("scenes/" + name + ".json");
}

MonkeyChecks::MonkeyChecks(const AllowedErrors& allowed) : allowed_(allowed) {
  previousHook_ = Logs().onLine;
  // The lambda holds this, so the destructor must put the old hook back; two checkers alive
  // together must go in reverse order of creation.
  Logs().onLine = [this](const LogLine& l) {
    if (l.error) errors_.push_back(l.text);
    if (previousHook_) previousHook_(l);
  };
}

MonkeyChecks::~MonkeyChecks() { Logs().onLine = previousHook_; }

void MonkeyChecks::BeforeFrame() { frameBefore_ = engine().clock.frameCount; }

static bool Finite(float v) { return std::isfinite(v); }

std::string MonkeyChecks::AfterFrame(const std::string& scene) {
  Engine& e = engine();
  std::string failure;
  auto fail = [&](const std::string& what) {
    if (failure.empty()) failure = what;
  };
  if (e.clock.frameCount != frameBefore_ + 1)
    fail("frame count went from " + std::to_string(frameBefore_) + " to " + std::to_string(e.clock.frameCount));

  for (auto& text : errors_) {
    if (IsMissingSceneFile(text)) ++missingSceneLoads_;
    else if (!allowed_.Allows(scene, text)) fail("error logged: " + text);
  }
  // Emptied after each check, so an error counts against one frame only.
  errors_.clear();

  e.world.Walk([&](SceneObject* o) {
    if (!o->position().IsFinite()) fail("object " + o->Path() + " has a non-finite position");
    for (auto& c : o->components())
      if (auto* level = dynamic_cast<LevelController*>(c.get()); level && level->held() && !level->isStopped())
        fail(std::string(level->TypeName()) + " holds " + level->held()->Path() + " but is not stopped");
    return true;
  });

  DrawList list;
  e.BuildDrawList(list);
  for (auto& cmd : list.commands)
    for (auto& v : cmd.v)
      if (!Finite(v.x) || !Finite(v.y)) {
        fail("drawn at a non-finite point: " + (cmd.image.empty() ? cmd.text : cmd.image));
        break;
      }
  return failure;
}

}  // namespace ss
