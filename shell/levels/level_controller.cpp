// The pointer protocol and the vocabulary every level shares.
#include "shell/levels/level_controller.h"

#include "platform/engine/engine.h"
#include "platform/render/sorting.h"
#include "shell/services/recipe_progress.h"

namespace ss {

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

void LevelController::Update() {
  const Input& in = engine().input;
  if (in.GetMouseButtonDown()) OnTouchBegin();
  else if (in.GetMouseButtonUp()) OnTouchEnded();
  else if (in.GetMouseButton()) OnTouchMoved();
}

Vec3 LevelController::PointerWorld() const {
  Camera* cam = myCamera ? myCamera.get() : engine().mainCamera();
  if (!cam) return {};
  return cam->ScreenToWorldPoint(engine().input.mousePosition());
}

void LevelController::TakeLocation() {
  location = PointerWorld();
  location.z = 0;
}

bool LevelController::SpriteHit(SceneObject* item) const {
  if (!item) return false;
  auto* s = item->GetComponent<SpriteView>();
  return s && s->bounds().Contains(location);
}

bool LevelController::ColliderHit(SceneObject* item) const {
  return item && ColliderHit(item->GetComponent<BoxCollider>());
}

void LevelController::Poof(ParticleEffect* effect, Vec3 where) {
  if (Sound()) Sound()->PlayEffect(Sound()->hitPSEffect);
  if (!effect) return;
  effect->object()->SetPosition(where);
  effect->Play();
}

void LevelController::OvenLoad(const OvenRow& o, ParticleEffect* burst) {
  selectedItem = nullptr;
  SetSortingLayer(o.tray, "Default");
  HideHint();
  Cheer();
  ScaleTo(o.tray, 0.7f, 1);
  MoveTo(o.tray, {0.029f, -0.745f, 0}, 1);
  Ref<ParticleEffect> fx = burst;
  RotateTo(o.tray, {41.48f, 0, 0}, 1).WhenDone([this, o, fx] {
    if (!o.oven) return;
    Poof(fx, o.oven->object()->position());
    o.openDoor->SetActive(false);
    o.closeDoor->SetActive(true);
    o.onButton->interactable = true;
    ShowHint({-0.937f, 1.199f, 0}, {-0.937f, 1.306f, 0});
  });
}

void LevelController::OvenBake(const OvenRow& o) {
  HideHint();
  o.onButton->interactable = false;
  if (Sound()) Sound()->PlayLoop(o.hum);
  if (SceneObject* baked = o.tray->Find(o.bakedChild))
    ColorTo(baked->GetComponent<SpriteView>(), {1, 1, 1, 1}, 3);
  Ref<UIButton> off = o.offButton;
  FillTo(o.bar, 1, 3).WhenDone([this, off] {
    if (off) off->interactable = true;
    ShowHint({0.932f, 1.199f, 0}, {0.932f, 1.306f, 0});
  });
}

void LevelController::OvenUnload(const OvenRow& o, ParticleEffect* burst, std::function<void()> whenGone) {
  if (Sound()) Sound()->StopLoop();
  HideHint();
  o.offButton->interactable = false;
  o.closeDoor->SetActive(false);
  o.openDoor->SetActive(true);
  Cheer();
  ScaleTo(o.tray, o.trayScaleOut, 1);
  MoveTo(o.tray, {0, -1.6f, 0}, 1);
  Ref<ParticleEffect> fx = burst;
  RotateTo(o.tray, {0, 0, 0}, 1).WhenDone([this, o, fx, whenGone] {
    if (!o.oven) return;
    o.closeDoor->SetActive(true);
    o.openDoor->SetActive(false);
    SceneObject* oven = o.oven->object();
    Poof(fx, oven->position());
    JumpTo(oven, {0, -0.38f, 0}, 1, 1, 1);
    ScaleTo(oven, 0.f, 1).WithEase(Ease::OutBack).WhenDone(whenGone);
  });
}

void LevelController::Click() {
  if (Sound()) Sound()->PlayEffect(Sound()->buttonClick);
}

// The pick-up sequence: click, select, remember, stop, pause the item's tweens,
// the hint (when given), the drag layer or raised orders, the grip offset.
void LevelController::Hold(SceneObject* item, const HintPath* hint, int orderDelta) {
  Click();
  selectedItem = item;
  previousPosition = item->position();
  stop = true;
  PauseTweens(item);
  if (hint) ShowHint(hint->from, hint->to, hint->angle);
  if (orderDelta) RaiseSortingOrder(item, orderDelta);
  else SetSortingLayer(item, "Drag_Layer");
  offset = item->position() - PointerWorld();
}

void LevelController::PickUp(SceneObject* item) { Hold(item, nullptr, 0); }

void LevelController::PickUpWithHint(SceneObject* item, Vec3 p, Vec3 q, float angle) {
  HintPath h{p, q, angle};
  Hold(item, &h, 0);
}

void LevelController::PickUpRaised(SceneObject* item, int delta) { Hold(item, nullptr, delta); }

void LevelController::PickUpRaisedWithHint(SceneObject* item, int delta, Vec3 p, Vec3 q, float angle) {
  HintPath h{p, q, angle};
  Hold(item, &h, delta);
}

void LevelController::DragSelected() {
  if (!selectedItem) return;
  selectedItem->SetPosition(PointerWorld() + offset);
}

void LevelController::ClampSelected(float minX, float maxX, float minY, float maxY) {
  if (!selectedItem) return;
  Vec3 p = selectedItem->position();
  p.x = Clamp(p.x, minX, maxX);
  p.y = Clamp(p.y, minY, maxY);
  selectedItem->SetPosition(p);
}

void LevelController::LetGo(int orderDelta, const std::function<void()>& extras) {
  if (!selectedItem) return;
  if (Sound()) Sound()->StopLoop();
  RestartTweens(selectedItem);
  HideHint();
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
  PauseTweens(indicator);
  indicator->SetActive(false);
}

void LevelController::Cheer() {
  SoundManager* sm = Sound();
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
  if (Sound() && !Sound()->isLoopPlaying()) Sound()->PlayLoop(clip);
}

void LevelController::Pour(SceneObject* item, const PourRow& row) {
  Ref<SceneObject> x = item;
  JumpTo(item, row.spot, row.jumpPower, row.jumps, row.jumpTime).WhenDone([this, x, row] {
    if (!x) return;
    RotateTo(x, row.tilt, row.tiltTime).WhenDone([this, x, row] {
      if (!x) return;
      if (SceneObject* ps = x->Find("PS"))
        if (auto* fx = ps->GetComponent<ParticleEffect>()) fx->Play();
      if (row.whilePouring) row.whilePouring();
      if (Sound()) Sound()->PlayLoop(row.loop);
      if (SceneObject* layer = x->Find("itemLayer")) {
        if (row.shrinkItemLayer) ScaleTo(layer, 0.f, row.pourTime);
        if (row.itemLayerTarget) LocalMoveTo(layer, *row.itemLayerTarget, row.pourTime);
      }
      TweenHandle fill = row.fillTarget ? row.fillTarget() : TweenHandle(nullptr);
      auto tipBack = [this, x, row] {
        if (Sound()) Sound()->StopLoop();
        if (!x) return;
        if (SceneObject* ps = x->Find("PS"))
          if (auto* fx = ps->GetComponent<ParticleEffect>()) fx->Stop();
        RotateTo(x, {0, 0, 0}, row.tiltTime).WhenDone([this, x, row] {
          Poof(row.poof);
          if (x) MoveYTo(x, row.exitY, row.exitTime);
          if (row.done) row.done();
        });
      };
      if (fill.get()) fill.WhenDone(tipBack);
      else After(this, row.pourTime, tipBack);
    });
  });
}

void LevelController::ApplyFlipTable(SpriteView* layer, float v, const std::vector<FlipRow>& table) {
  if (!layer) return;
  for (const FlipRow& r : table) {
    if (!(v > r.from && v < r.to)) continue;
    if (r.flipX) layer->flipX = *r.flipX;
    if (r.flipY) layer->flipY = *r.flipY;
    if (r.sprite) layer->SetSprite(*r.sprite);
    return;
  }
}

}  // namespace ss
