// Finding the named handler and registering it on the button.
#include "platform/ui/button_call.h"

#include "platform/core/log.h"
#include "platform/ui/widgets.h"

namespace ss {

// Takes the UIButton on its own object, then walks the target's components in order and registers
// the first non-empty handler a ButtonCallTarget returns for `method`. Without a button, a target
// or a match, it logs an error and adds no listener.
void ButtonCall::Awake() {
  auto* button = object()->GetComponent<UIButton>();
  if (!button) {
    LogError(object()->Path() + ": ButtonCall needs a button on the same object");
    return;
  }
  if (target) {
    for (auto& c : target->components()) {
      auto* t = dynamic_cast<ButtonCallTarget*>(c.get());
      if (!t) continue;
      if (auto handler = t->ButtonHandler(method)) {
        button->AddListener(std::move(handler));
        return;
      }
    }
  }
  LogError(object()->Path() + ": ButtonCall: no script on \"" + (target ? target->Path() : std::string("none")) +
           "\" has a handler \"" + method + "\"");
}

}  // namespace ss
