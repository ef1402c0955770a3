// ButtonCall: wires the user interface button on its object to a named handler of
// a script in the scene, the way a scene editor binds a click (the play button to
// MainScene.GoToNextScene, the scroll's OK button to MapScene.GoToTheScene).
// Scripts that take such calls implement ButtonCallTarget.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class ButtonCallTarget {
 public:
  virtual ~ButtonCallTarget() = default;
  // The handler called `method`, or none when the script has no such handler.
  virtual std::function<void()> ButtonHandler(const std::string& method) = 0;
};

// A handler that calls fn on self while self lives (a click after the script is
// gone does nothing).
template <class T>
std::function<void()> CallOn(T* self, void (T::*fn)()) {
  return [ref = Ref<T>(self), fn] {
    if (T* p = ref.get()) (p->*fn)();
  };
}

class ButtonCall : public Behaviour {
  SS_SCRIPT(ButtonCall)
 public:
  Ref<SceneObject> target;  // the object whose script answers
  std::string method;       // the handler's name

  // Wired as soon as the button goes live, like a click bound in the scene.
  void Awake() override;
  void Fields(FieldVisitor& v) override {
    v.Public("target", target);
    v.Public("method", method);
  }
};

}  // namespace ss
