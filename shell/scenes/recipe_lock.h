// RecipeLock: the padlock on a recipe button of the map, drawn while the recipe is
// locked. The map tells an open recipe by its button's look (opaque is open, see
// MapScene), so the padlock follows that look: it shows while the button's sprite is
// translucent and goes when the map makes the button opaque. It draws nothing else
// and takes no presses: the button's own sprite is still what a touch is tested on.
#pragma once

#include "platform/scene/behaviour.h"

namespace ss {

class RecipeLock : public Behaviour {
  SS_SCRIPT(RecipeLock)
 public:
  void Start() override { Follow(); }
  void Update() override { Follow(); }

 private:
  void Follow();
};

}  // namespace ss
