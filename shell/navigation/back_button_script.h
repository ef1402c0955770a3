// BackButtonScript: the device's back key (escape) leaves for a named scene at
// once, without sound, fade or curtain.
#pragma once

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class BackButtonScript : public Behaviour {
  SS_SCRIPT(BackButtonScript)
 public:
  std::string goToSceneName;

  void Update() override;
  void Fields(FieldVisitor& v) override { v.Public("goToSceneName", goToSceneName); }
};

}  // namespace ss
