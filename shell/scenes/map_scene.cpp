// The map: unlocking, the flight, the scroll and the way into a recipe.
#include "shell/scenes/map_scene.h"

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_view.h"
#include "shell/services/recipe_progress.h"
#include "shell/services/sound_manager.h"
#include "shell/navigation/splash_controller.h"

namespace ss {

// Runs the map from touch to level. Start colours the unlocked buttons, and Update takes a touch
// on one of them, stores the recipe index and starts the flight; OpenScroller then shows the
// scroll, and its buttons follow later. From there the scroll is either closed, which lets the map
// take touches again, or GoToTheScene loads the stored recipe's first level. The stop flag guards
// the whole stretch between the touch and the end of the closing.
const std::array<const char*, 6> MapScene::kFirstLevels = {
    "4.PavlovaCakeMaking_1", "5.SweetMochi_1", "6.GulabJamun_1", "7.Baklava_1", "8.CremeBrulee_1", "9.ApplePie_1"};

void MapScene::Start() {
  myCamera = engine().mainCamera();
  // Starts at 1 because button 0 needs no mark. The colour set here is also the unlock state:
  // Update accepts only buttons whose alpha is 1.
  for (size_t j = 1; j < arrayOfButtons.size(); ++j) {
    if (engine().prefs.GetInt(RecipeMarkKey(static_cast<int>(j))) != 1 || !arrayOfButtons[j]) continue;
    if (auto* s = arrayOfButtons[j]->GetComponent<SpriteView>()) s->color = {1, 1, 1, 1};
  }
  // The field now holds the cut from second 4 to second 7, which Update loops during the flight.
  aeroPlaneSound = MakeSubclip(4, 7);
}

// Copies the span into a new one-channel clip. At a frequency of 44100, a cut from 4 to 7 is
// 132300 frames read from offset 176400. If the source can't supply them, the error is logged and
// the new clip is returned without samples being set.
SoundClipRef MapScene::MakeSubclip(float start, float stop) const {
  if (!aeroPlaneSound) return nullptr;
  const int f = aeroPlaneSound->frequency;
  const int frames = static_cast<int>((stop - start) * static_cast<float>(f));
  auto clip = SoundClip::Create(aeroPlaneSound->name + "-sub", frames, 1, f);
  std::vector<float> samples(static_cast<size_t>(frames));
  if (!aeroPlaneSound->GetData(samples, static_cast<int>(start * static_cast<float>(f))))
    LogError("MapScene.MakeSubclip: \"" + aeroPlaneSound->name + "\" is too short for the cut it asks for");
  else
    clip->SetData(samples, 0);
  return clip;
}

void MapScene::Update() {
  if (!engine().input.GetMouseButtonDown() || stop) return;
  if (Camera* cam = myCamera ? myCamera.get() : engine().mainCamera()) {
    location = cam->ScreenToWorldPoint(engine().input.mousePosition());
    location.z = 0;
  }
  for (size_t j = 0; j < arrayOfButtons.size(); ++j) {
    SceneObject* button = arrayOfButtons[j];
    auto* s = button ? button->GetComponent<SpriteView>() : nullptr;
    // The exact comparison works because Start assigns the literal 1; a locked button must keep
    // any other alpha.
    if (!s || s->color.a != 1.f || !s->bounds().Contains(location)) continue;
    const int x = static_cast<int>(j);
    SoundManager* sm = SoundManager::instance;
    if (sm) sm->PlayEffect(sm->buttonClick);
    stop = true;
    if (sm) sm->PlayLoop(aeroPlaneSound);
    // Animation states count from 1, recipes from 0: button 0 plays "AeroPlaneAnimation_1".
    if (aeroPlaneObject)
      if (auto* a = aeroPlaneObject->GetComponent<Animator>()) a->Play("AeroPlaneAnimation_" + std::to_string(x + 1));
    // Stored before the scroll opens, since GoToTheScene and LoadRecipe read the choice from here.
    selectedLevelNumber = x;
    OpenScrollerAt(x);
    // Where buttons overlap, the lowest index wins, and one touch starts only one flight.
    return;
  }
}

void MapScene::OpenScrollerAt(int x) { StartRoutine(this, OpenScroller(x)); }

// A missing child or an index without a picture leaves the sprite as it was.
void MapScene::SetScrollerPicture(const char* child, const std::vector<Sprite>& images, int x) {
  SceneObject* o = scrollerObject ? scrollerObject->Find(child) : nullptr;
  auto* s = o ? o->GetComponent<SpriteView>() : nullptr;
  if (s && x >= 0 && static_cast<size_t>(x) < images.size()) s->SetSprite(images[static_cast<size_t>(x)]);
}

Routine MapScene::OpenScroller(int x) {
  // Recipe 0 waits 0.2 seconds, recipe 5 waits 1.7.
  co_await WaitSeconds(0.2f + 0.3f * static_cast<float>(x));  // farther recipes, longer flights
  if (SoundManager* sm = SoundManager::instance) {
    sm->StopLoop();
    sm->PlayEffect(paperOpenning);
  }
  // The pictures are set while the scroll is still inactive, so the previous recipe's don't flash
  // up.
  SetScrollerPicture("Title", arrayOfScrollerTitleImage, x);
  SetScrollerPicture("Description", arrayOfScrollerTextImage, x);
  SetScrollerPicture("MiddleLayer", arrayOfScrollerCenterImage, x);
  if (scrollerObject) scrollerObject->SetActive(true);
  StartRoutine(this, ShowScrollerButtons());
}

Routine MapScene::ShowScrollerButtons() {
  co_await WaitSeconds(1.2f);
  if (backButton) backButton->SetActive(true);
  if (okButton) okButton->SetActive(true);
}

void MapScene::CloseScrollerAt() {
  if (scrollerObject)
    if (auto* a = scrollerObject->GetComponent<Animator>()) a->Play("ScrollerClosing");
  StartRoutine(this, CloseScroller());
}

Routine MapScene::CloseScroller() {
  // Hidden before the wait, so neither button can be pressed while the scroll closes.
  if (backButton) backButton->SetActive(false);
  if (okButton) okButton->SetActive(false);
  if (SoundManager* sm = SoundManager::instance) sm->PlayEffect(paperOpenning);
  co_await WaitSeconds(1.2f);
  if (scrollerObject) scrollerObject->SetActive(false);
  // Cleared last: a touch during the closing would otherwise open a scroll that this routine then
  // hides.
  stop = false;
}

void MapScene::GoToTheScene() {
  if (selectedLevelNumber >= 0 && selectedLevelNumber < static_cast<int>(kFirstLevels.size()))
    engine().PrepareScene(kFirstLevels[static_cast<size_t>(selectedLevelNumber)]);
  StartRoutine(this, LoadRecipe());
}

Routine MapScene::LoadRecipe() {
  if (SplashController* c = SplashController::instance) c->CloseSplash();
  // Real time, unlike the scroll's waits, so a changed game time scale doesn't stretch it.
  co_await WaitRealSeconds(1.f);
  if (selectedLevelNumber < 0 || selectedLevelNumber >= static_cast<int>(kFirstLevels.size())) co_return;
  engine().LoadScene(kFirstLevels[static_cast<size_t>(selectedLevelNumber)]);
  // A successful load replaces this scene and this routine with it. Still here a
  // frame later means the level could not be loaded: open the curtain again so
  // the map stays usable.
  co_await WaitFrames(1);
  if (SplashController* c = SplashController::instance) c->OpenSplash();
}

std::function<void()> MapScene::ButtonHandler(const std::string& method) {
  if (method == "CloseScrollerAt") return CallOn(this, &MapScene::CloseScrollerAt);
  if (method == "GoToTheScene") return CallOn(this, &MapScene::GoToTheScene);
  return {};
}

}  // namespace ss
