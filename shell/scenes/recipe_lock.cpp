// The padlock follows its button's look.
#include "shell/scenes/recipe_lock.h"

#include "platform/render/sprite_view.h"
#include "platform/scene/scene_object.h"

namespace ss {

void RecipeLock::Follow() {
  auto* lock = object()->GetComponent<SpriteView>();
  SceneObject* button = object()->parent();
  auto* look = button ? button->GetComponent<SpriteView>() : nullptr;
  if (lock && look) lock->enabled = look->color.a < 1;
}

}  // namespace ss
