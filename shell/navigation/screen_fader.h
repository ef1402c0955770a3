// ScreenFader: a full-screen overlay drawn over everything on the GUI passes.
// Every scene's fader starts covered and fading in; sceneLoaded(1) fades it out
// before a scene change. It advances on every GUI pass, not once per frame.
#pragma once

#include "platform/render/sprite.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class ScreenFader : public Behaviour {
  SS_SCRIPT(ScreenFader)
 public:
  static inline Ref<ScreenFader> instance;

  Sprite FadingTexture;
  float FadingSpeed = 0.8f;

  void Awake() override { instance = this; }
  void OnGUI() override;
  // 1 starts a fade-out, -1 a fade-in.
  void sceneLoaded(int direction) { FadingDirection = direction; }
  float alpha() const { return a; }

  void Fields(FieldVisitor& v) override {
    v.Public("FadingTexture", FadingTexture);
    v.Public("FadingSpeed", FadingSpeed);
    v.Private("a", a);
    v.Private("Depth", Depth);
    v.Private("FadingDirection", FadingDirection);
  }

 private:
  float a = 1;
  int Depth = -1000;
  int FadingDirection = -1;
};

}  // namespace ss
