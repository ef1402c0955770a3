// SplashController: the theatre curtain. It opens when its scene starts and is
// closed by whoever leaves the scene (play, the map's OK, particle buttons).
// Both moves are animator states named by the two animation clip fields.
#pragma once

#include "platform/anim/animator.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class SplashController : public Behaviour {
  SS_SCRIPT(SplashController)
 public:
  static inline Ref<SplashController> instance;

  bool isAutoStart = true;
  AnimationClip openingAnimation;
  AnimationClip closingAnimation;

  void Awake() override { instance = this; }
  void Start() override;
  void OpenSplash();
  void CloseSplash();

  void Fields(FieldVisitor& v) override {
    v.Public("isAutoStart", isAutoStart);
    v.Public("openingAnimation", openingAnimation);
    v.Public("closingAnimation", closingAnimation);
    v.Private("myAnimator", myAnimator);
  }

 private:
  Ref<Animator> myAnimator;
};

}  // namespace ss
