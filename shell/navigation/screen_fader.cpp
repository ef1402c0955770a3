// One fade step and the overlay, per GUI pass.
#include "shell/navigation/screen_fader.h"

#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace ss {

void ScreenFader::OnGUI() {
  Engine& e = engine();
  a = Clamp01(a + FadingSpeed * static_cast<float>(FadingDirection) * e.clock.deltaTime);
  e.gui.color = {e.gui.color.r, e.gui.color.g, e.gui.color.b, a};
  e.gui.depth = Depth;
  e.gui.DrawTexture({0, 0, static_cast<float>(Camera::screenWidth), static_cast<float>(Camera::screenHeight)},
                    FadingTexture);
}

}  // namespace ss
