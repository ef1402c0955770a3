// Targets of replay files and walkthroughs, resolved against the running scene:
//   "x y"                      a world point
//   "px X Y"                   a screen point (pixels, origin bottom left)
//   "@Pan/PS"                  an object path: its world position
//   "@Baklava_1.sugerBowl"     a script field: the object it references
//   "@MapScene.arrayOfButtons[1]"  an element of a list field
//   "@MapScene.arrayOfButtons[1]/Lock"  a child of the object a field references
// User interface objects resolve to the centre of their rectangle, which is their position.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace ss {

class SceneObject;
class Behaviour;

// A target as written, read strictly and once, by the replay reader (at load, with
// file:line) and by the resolver (each frame): decimal numbers only (no hex, no
// inf), list indices as "[N]" with N a whole number below 2^31.
struct TargetForm {
  enum class Kind { World, Screen, Object } kind = Kind::World;
  float x = 0, y = 0;  // World, Screen
  std::string path;    // Object: an object path, or the "Class.field" part
  std::string cls, field, child;  // Object naming a script field ("" cls: a plain path)
  int index = -1;                 // the list element, -1 for none
};
bool ParseTarget(const std::string& target, TargetForm* out, std::string* error);

// Text from outside, fit for one error line: at most about 200 characters, with
// control bytes escaped.
std::string EchoInput(const std::string& text);

// The object a "@..." target names (none if it names no object now).
SceneObject* ResolveTargetObject(const std::string& target, std::string* error);
// The world point of any target form; false with a reason.
bool ResolveTargetPoint(const std::string& target, Vec3* world, std::string* error);
// The first live script of a class.
Behaviour* FindScript(const std::string& className);
// The current value of "Class.field" as JSON (object references as paths); false when unknown.
bool ReadScriptField(const std::string& classDotField, nlohmann::json* value);

}  // namespace ss
