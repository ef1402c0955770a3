// The back key's synchronous load.
#include "shell/navigation/back_button_script.h"

#include "platform/engine/engine.h"

namespace ss {

void BackButtonScript::Update() {
  if (engine().input.GetBackKeyDown()) engine().LoadSceneNow(goToSceneName);
}

}  // namespace ss
