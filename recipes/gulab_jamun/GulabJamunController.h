// GulabJamunController: the frying of one dough ball. Once the level has put the
// ball in the oil and called StartCooking, the ball's own bar fills a little every
// frame and its fried look comes up with it; when the bar is full the bar goes and
// the ball is tagged "Finish", which the levels read before letting it leave the
// pan. It also keeps where the ball sat when the scene started, so that a fried
// ball finds its own place on the plate again.
#pragma once

#include "platform/core/math.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/widgets.h"

namespace ss {

class GulabJamunController : public Behaviour {
  SS_SCRIPT(GulabJamunController)
 public:
  bool stop = true;
  Ref<SceneObject> loadingBar;
  Ref<FillImage> loadingBarFill;
  Ref<SpriteView> finalShape;
  Vec3 startingPosition;

  void Start() override;
  void Update() override;
  void StartCooking();
  void Fields(FieldVisitor& v) override;
};

}  // namespace ss
