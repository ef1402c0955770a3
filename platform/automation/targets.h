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

// The object a "@..." target names (none if it names no object now).
SceneObject* ResolveTargetObject(const std::string& target, std::string* error);
// The world point of any target form; false with a reason.
bool ResolveTargetPoint(const std::string& target, Vec3* world, std::string* error);
// The first live script of a class.
Behaviour* FindScript(const std::string& className);
// The current value of "Class.field" as JSON (object references as paths); false when unknown.
bool ReadScriptField(const std::string& classDotField, nlohmann::json* value);

}  // namespace ss
