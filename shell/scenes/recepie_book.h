// RecepieBook: the recipe book added on top of the scene after a photo. It drops in
// showing the dish of the recipe last chosen on the map; a tap on it opens it, and
// a moment later the pallet of buttons that lead on appears.
#pragma once

#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_view.h"
#include "platform/routine/routine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"

namespace ss {

class RecepieBook : public Behaviour {
  SS_SCRIPT(RecepieBook)
 public:
  static constexpr const char* kOpenState = "OpenBookAnimation";

  Ref<SceneObject> bookObject;         // box collider (the tap area) and a disabled animator
  Ref<SceneObject> nextButtonsPallet;  // inactive until the book has opened
  Ref<SpriteView> dishPicPlacement;
  std::vector<Sprite> arrayOfDishPics;  // by recipe index
  SoundClipRef bookDropingSound;
  SoundClipRef bookOpeningSound;

  void Start() override;
  void Update() override;
  bool isStopped() const { return stop; }

  void Fields(FieldVisitor& v) override {
    v.Public("bookObject", bookObject);
    v.Public("nextButtonsPallet", nextButtonsPallet);
    v.Public("dishPicPlacement", dishPicPlacement);
    v.Public("arrayOfDishPics", arrayOfDishPics);
    v.Public("bookDropingSound", bookDropingSound);
    v.Public("bookOpeningSound", bookOpeningSound);
    v.Private("stop", stop);
  }

 private:
  Routine DropIn();
  bool stop = true;
};

}  // namespace ss
