// Fading the poured layer in with the stream.
#include "recipes/pavlova/FadeInWhilePlaying.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/render/sprite_view.h"

namespace ss {

void FadeInWhilePlaying::Update() {
  if (!source || !source->isEmitting() || seconds <= 0) return;
  auto* sprite = object()->GetComponent<SpriteView>();
  if (!sprite) return;
  float step = targetAlpha * engine().clock.deltaTime / seconds;
  sprite->color.a = std::min(targetAlpha, sprite->color.a + step);
}

}  // namespace ss
