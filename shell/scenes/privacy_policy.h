// PrivacyPolicy: the privacy policy popup. Closing it the first time marks the
// first run as done and starts the ads; the menu buttons hide while it is open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/button_call.h"

namespace ss {

class PrivacyPolicy : public Behaviour, public ButtonCallTarget {
  SS_SCRIPT(PrivacyPolicy)
 public:
  std::vector<Ref<SceneObject>> arrayOfButtonsToHide;

  void OnEnablePolicy();   // the menu's privacy policy button
  void OnDisablePolicy();  // the popup's close button
  std::function<void()> ButtonHandler(const std::string& method) override;

  void Fields(FieldVisitor& v) override { v.Public("arrayOfButtonsToHide", arrayOfButtonsToHide); }
};

}  // namespace ss
