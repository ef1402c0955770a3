// Opening and closing the curtain.
#include "shell/navigation/splash_controller.h"

#include "platform/scene/scene_object.h"

namespace ss {

// Plays one of two animator states, picked by clip name; the animator is fetched in Start, and
// until then opening and closing do nothing.
void SplashController::Start() {
  myAnimator = object()->GetComponent<Animator>();
  if (isAutoStart) OpenSplash();
}

void SplashController::OpenSplash() {
  if (myAnimator) myAnimator->Play(openingAnimation.name);
}

void SplashController::CloseSplash() {
  if (myAnimator) myAnimator->Play(closingAnimation.name);
}

}  // namespace ss
