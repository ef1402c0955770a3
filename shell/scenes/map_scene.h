// MapScene: the recipe map. Recipes open one after the other (button j opens once
// "Level" + j holds 1; button 0 is always open). Touching an open recipe flies the
// aeroplane there and unrolls the scroll with the recipe's title, description and
// picture; OK loads the recipe's first level. The chosen recipe index stays in
// selectedLevelNumber for the whole run (completion marks, the recipe book).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/routine/routine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/button_call.h"
#include "shell/services/recipe_progress.h"

namespace ss {

class MapScene : public Behaviour, public ButtonCallTarget {
  SS_SCRIPT(MapScene)
 public:
  static inline Ref<MapScene> instance;
  // The first level of each recipe, by recipe index.
  static const std::array<const char*, 6> kFirstLevels;

  Ref<SceneObject> aeroPlaneObject;
  Ref<SceneObject> scrollerObject;
  std::vector<Sprite> arrayOfScrollerTitleImage;
  std::vector<Sprite> arrayOfScrollerTextImage;
  std::vector<Sprite> arrayOfScrollerCenterImage;
  std::vector<Ref<SceneObject>> arrayOfButtons;
  Ref<SceneObject> backButton;
  Ref<SceneObject> okButton;
  SoundClipRef paperOpenning;
  SoundClipRef aeroPlaneSound;
  static inline int& selectedLevelNumber = ChosenRecipe();  // recipe index last chosen on the map

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void OpenScrollerAt(int x);
  void CloseScrollerAt();
  void GoToTheScene();
  SoundClipRef MakeSubclip(float start, float stop) const;
  bool isStopped() const { return stop; }
  std::function<void()> ButtonHandler(const std::string& method) override;

  void Fields(FieldVisitor& v) override {
    v.Public("aeroPlaneObject", aeroPlaneObject);
    v.Public("scrollerObject", scrollerObject);
    v.Public("arrayOfScrollerTitleImage", arrayOfScrollerTitleImage);
    v.Public("arrayOfScrollerTextImage", arrayOfScrollerTextImage);
    v.Public("arrayOfScrollerCenterImage", arrayOfScrollerCenterImage);
    v.Public("arrayOfButtons", arrayOfButtons);
    v.Public("backButton", backButton);
    v.Public("okButton", okButton);
    v.Public("paperOpenning", paperOpenning);
    v.Public("aeroPlaneSound", aeroPlaneSound);
    v.Private("location", location);
    v.Private("myCamera", myCamera);
    v.Private("selectedLevelNumber", selectedLevelNumber);
    v.Private("stop", stop);
  }

 private:
  Routine OpenScroller(int x);
  Routine ShowScrollerButtons();
  Routine CloseScroller();
  Routine LoadRecipe();
  void SetScrollerPicture(const char* child, const std::vector<Sprite>& images, int x);

  Vec3 location;
  Ref<Camera> myCamera;
  bool stop = false;
};

}  // namespace ss
