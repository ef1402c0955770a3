// ConcentAndPolicy: the consent panel. On a first run it asks whether ads may
// be personalised and keeps the answer in "ConsentSet"; once answered (now or
// on an earlier run) it starts the ads. The privacy text opens and closes on
// request.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/button_call.h"

namespace ss {

class ConcentAndPolicy : public Behaviour, public ButtonCallTarget {
  SS_SCRIPT(ConcentAndPolicy)
 public:
  Ref<SceneObject> consentPanel;
  Ref<SceneObject> privacyPanel;

  void Start() override;
  void Accept();
  void Decline();
  void ShowPrivacy();
  void PrivacyOkay();
  std::function<void()> ButtonHandler(const std::string& method) override;

  void Fields(FieldVisitor& v) override {
    v.Public("consentPanel", consentPanel);
    v.Public("privacyPanel", privacyPanel);
  }

 private:
  void Answer(int consent);
};

}  // namespace ss
