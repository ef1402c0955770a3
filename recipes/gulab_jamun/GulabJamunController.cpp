// The frying of one ball: a hundredth of the bar a frame, the fried look as opaque
// as the bar is full, and the "Finish" tag when it is.
#include "recipes/gulab_jamun/GulabJamunController.h"

#include "platform/scene/scene_object.h"

namespace ss {

void GulabJamunController::Fields(FieldVisitor& v) {
  v.Public("stop", stop);
  v.Public("loadingBar", loadingBar);
  v.Public("loadingBarFill", loadingBarFill);
  v.Public("finalShape", finalShape);
  v.Public("startingPosition", startingPosition);
}

void GulabJamunController::Start() { startingPosition = object()->localPosition(); }

void GulabJamunController::StartCooking() {
  stop = false;
  loadingBar->SetActive(true);
}

void GulabJamunController::Update() {
  if (stop) return;
  // The fill clamps to [0, 1]: a hundred steps of 0.01 end just short of 1, and the
  // clamp of the next one makes it exactly full.
  loadingBarFill->SetFillAmount(loadingBarFill->fillAmount() + 0.01f);
  const float f = loadingBarFill->fillAmount();
  finalShape->color = {1, 1, 1, f};
  if (f == 1.f) {
    stop = true;
    loadingBar->SetActive(false);
    object()->tag = "Finish";
  }
}

}  // namespace ss
