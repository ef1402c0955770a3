// The pointer protocol and the vocabulary every level shares.
#include "shell/levels/level_controller.h"

#include "platform/engine/engine.h"
#include "platform/render/sorting.h"
#include "shell/services/recipe_progress.h"

namespace ss {

// Turns each frame's mouse state into a begin, moved or ended call and gives levels the helpers to
// answer it. A pick-up stores selectedItem, previousPosition and offset; dragging reads the
// offset, and a release reads the old position and clears the selection. A drop through
// TakeOutOfDrag clears the selection early, so the release that follows finds nothing to put back.
void LevelController::CommonFields(FieldVisitor& v) {
  v.Public("loadingBarBg", loadingBarBg);
  v.Public("loadingBarFillAmount", loadingBarFillAmount);
  v.Public("nextButton", nextButton);
  v.Public("indicator", indicator);
  PrivateRecord(v);
}

void LevelController::PrivateRecord(FieldVisitor& v) {
  v.Private("myCamera", myCamera);
  v.Private("location", location);
  v.Private("selectedItem", selectedItem);
  v.Private("stop", stop);
  v.Private("previousPosition", previousPosition);
  v.Private("offset", offset);
}

void LevelController::TakeCamera(bool fixAspect) {
  myCamera = engine().mainCamera();
  if (fixAspect && myCamera) myCamera->aspect = 1.5f;
}

// Runs at most one handler a frame: a press wins over a release, and a release over a held button.
void LevelController::Update() {
  const Input& in = engine().input;
  if (in.GetMouseButtonDown()) OnTouchBegin();
  else if (in.GetMouseButtonUp()) OnTouchEnded();
  else if (in.GetMouseButton()) OnTouchMoved();
}

// Falls back to the engine's main camera while myCamera is empty, and gives the origin when there
// is no camera at all.
Vec3 LevelController::PointerWorld() const {
  Camera* cam = myCamera ? myCamera.get() : engine().mainCamera();
  if (!cam) return {};
  return cam->ScreenToWorldPoint(engine().input.mousePosition());
}

void LevelController::TakeLocation() {
  location = PointerWorld();
  location.z = 0;
}

// Tests the stored location, not the live pointer, so TakeLocation has to run earlier in the same
// press.
bool LevelController::SpriteHit(SceneObject* item) const {
  if (!item) return false;
  auto* s = item->GetComponent<SpriteView>();
  return s && s->bounds().Contains(location);
}

bool LevelController::ColliderHit(SceneObject* item) const {
  return item && ColliderHit(item->GetComponent<BoxCollider>());
}

// The hit sound plays even when there is no effect to show.
void LevelController::Poof(ParticleEffect* effect, Vec3 where) {
  if (Sound()) Sound()->PlayEffect(Sound()->hitPSEffect);
  if (!effect) return;
  effect->object()->SetPosition(where);
  effect->Play();
}

void LevelController::Click() {
  if (Sound()) Sound()->PlayEffect(Sound()->buttonClick);
}

// The pick-up sequence: click, select, remember, stop, (under the finger), pause the
// item's tweens, the hint (when given), the drag layer or raised orders, the grip offset.
void LevelController::PickUp(SceneObject* item, const PickOptions& how) {
  if (how.click) Click();
  selectedItem = item;
  // Read before underFinger can move the item, so that a release returns it to where it stood and
  // not to the finger.
  previousPosition = item->position();
  if (how.setStop) stop = true;
  if (how.underFinger) item->SetPosition(location);
  PauseTweens(item);
  if (how.hint) ShowHint(how.hint->from, how.hint->to, how.hint->angle);
  // A nonzero raiseOrder wins over dragLayer, which is true by default. The release has to match:
  // LetGo needs the same delta to undo the raise, and with 0 it sets the "Default" layer instead.
  if (how.raiseOrder) RaiseSortingOrder(item, how.raiseOrder);
  else if (how.dragLayer) SetSortingLayer(item, "Drag_Layer");
  // Measured last, after any jump to the finger. An item at x 2 gripped at 1.5 gives 0.5, so a
  // pointer at 3 puts it at 3.5. The camera's z is subtracted here and added back in DragSelected,
  // which keeps the item's own z.
  offset = item->position() - PointerWorld();
}

void LevelController::PickUpWithHint(SceneObject* item, Vec3 p, Vec3 q, float angle) {
  PickUp(item, {.hint = HintPath{p, q, angle}});
}

void LevelController::PickUpRaised(SceneObject* item, int delta) {
  PickOptions how;
  how.raiseOrder = delta;
  PickUp(item, how);
}

void LevelController::PickUpRaisedWithHint(SceneObject* item, int delta, Vec3 p, Vec3 q, float angle) {
  PickUp(item, {.hint = HintPath{p, q, angle}, .raiseOrder = delta});
}

void LevelController::DragSelected() {
  if (!selectedItem) return;
  selectedItem->SetPosition(PointerWorld() + offset);
}

void LevelController::ClampSelected(const ClampBox& box) {
  if (!selectedItem) return;
  Vec3 p = selectedItem->position();
  // A fixedX pins the item to a vertical line, and minX and maxX are then ignored.
  p.x = box.fixedX ? *box.fixedX : Clamp(p.x, box.minX, box.maxX);
  p.y = Clamp(p.y, box.minY, box.maxY);
  selectedItem->SetPosition(p);
}

void LevelController::LetGo(int orderDelta, const std::function<void()>& extras) {
  if (!selectedItem) return;
  if (Sound()) Sound()->StopLoop();
  RestartTweens(selectedItem);
  HideHint();
  // The extras run while selectedItem is still set and before the snap back, so they can still see
  // what was held and where it was let go.
  if (extras) extras();
  if (orderDelta) RaiseSortingOrder(selectedItem, -orderDelta);
  else SetSortingLayer(selectedItem, "Default");
  selectedItem->SetPosition(previousPosition);
  stop = false;
  selectedItem = nullptr;
}

void LevelController::ReleaseSelected(const std::function<void()>& extras) { LetGo(0, extras); }

void LevelController::ReleaseSelectedRaised(int delta, const std::function<void()>& extras) {
  LetGo(delta, extras);
}

// The item keeps its drag layer or raised orders and its paused tweens, since the steps that
// restore them are in LetGo, which now returns early.
SceneObject* LevelController::TakeOutOfDrag() {
  SceneObject* item = selectedItem;
  selectedItem = nullptr;
  HideHint();
  return item;
}

void LevelController::ShowHint(Vec3 from, Vec3 to, float angle) {
  if (!indicator) return;
  indicator->SetActive(true);
  indicator->SetPosition(from);
  indicator->SetEulerAngles({0, 0, angle});
  MoveTo(indicator, to, 0.5f).WithLoops(-1);
}

void LevelController::HideHint() {
  if (!indicator) return;
  // Pausing stops the looping slide that ShowHint started, which would otherwise go on moving the
  // hidden indicator.
  PauseTweens(indicator);
  indicator->SetActive(false);
}

void LevelController::Cheer() {
  SoundManager* sm = Sound();
  // An empty list has no valid index to draw, so this returns before the random call.
  if (!sm || sm->arrayOfCheerUps.empty()) return;
  int i = engine().random.Range(0, static_cast<int>(sm->arrayOfCheerUps.size()));
  sm->PlayEffect(sm->arrayOfCheerUps[static_cast<size_t>(i)]);
}

void LevelController::Poof(ParticleEffect* effect) {
  if (Sound()) Sound()->PlayEffect(Sound()->hitPSEffect);
  if (!effect) return;
  effect->object()->SetPosition({0, 0, 0});
  effect->Play();
}

void LevelController::SetSortingLayer(SceneObject* item, const char* layer) {
  if (!item) return;
  for (auto* s : item->GetComponentsInActiveTree<SpriteView>()) s->sortingLayerName = layer;
}

void LevelController::RaiseSortingOrder(SceneObject* item, int delta) {
  if (!item) return;
  // Shifts the orders instead of setting them, so sprites keep their stacking within the item: 3
  // and 5 raised by 10 become 13 and 15, and the negated delta brings them back.
  for (auto* s : item->GetComponentsInActiveTree<SpriteView>()) s->sortingOrder += delta;
}

void LevelController::SetProgress(float v) {
  if (loadingBarFillAmount) loadingBarFillAmount->SetFillAmount(v);
}

void LevelController::ShowNextButton() {
  if (nextButton) nextButton->SetActive(true);
}

void LevelController::WriteCompletionMark() { MarkRecipeComplete(); }

void LevelController::PlayLoopIfSilent(const SoundClipRef& clip) {
  // A loop of another clip counts as playing too, so this does not switch from one sound to
  // another.
  if (Sound() && !Sound()->isLoopPlaying()) Sound()->PlayLoop(clip);
}

}  // namespace ss
