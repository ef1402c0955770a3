// LevelController: the common shape of every level script (and of the opening
// story): the common record, the per-frame pointer dispatch into OnTouchBegin,
// OnTouchMoved and OnTouchEnded, and the pick-up, drag, drop and snap-back protocol.
// It also holds the short forms the levels use again and again (hint at P -> Q,
// hide the hint, cheer, poof, pick up with hint, the release sequence, sorting
// layer moves) and the longer steps many levels share (the pour, the flip table),
// so that a level file reads like its description.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"
#include "shell/services/sound_manager.h"

namespace ss {

// One row of a level's pour table: where the item hops to, how it tips, what it pours.
struct PourRow {
  Vec3 spot;                   // JumpTo target
  float jumpPower = 1;
  int jumps = 1;
  float jumpTime = 1;
  Vec3 tilt;                   // RotateTo while pouring
  float tiltTime = 0.5f;
  SoundClipRef loop;           // PlayLoop while pouring
  float pourTime = 2;
  std::optional<Vec3> itemLayerTarget;  // the "itemLayer" child's LocalMoveTo while it shrinks to 0
  bool shrinkItemLayer = true;
  // The target's layer tween (ScaleTo 1, ColorTo opaque ...); its completion ends the pour.
  std::function<TweenHandle()> fillTarget;
  std::function<void()> whilePouring;  // extras started with the stream (e.g. moving the "PS" child)
  ParticleEffect* poof = nullptr;       // poofed when the item has tipped back
  float exitY = -4.96f;                 // where the item leaves to
  float exitTime = 1;
  std::function<void()> done;           // after the item has started leaving
};

// The oven of a baking level, as the level's fields name it.
struct OvenRow {
  Ref<BoxCollider> oven;
  Ref<SceneObject> openDoor, closeDoor;
  Ref<FillImage> bar;
  Ref<UIButton> onButton, offButton;
  Ref<SceneObject> tray;
  SoundClipRef hum;
  const char* bakedChild;  // the tray's child whose colour comes up while baking
  float trayScaleOut = 1;  // the tray's scale as it comes out
};

// One row of a flip table: within the open interval (from, to) of the progress value.
struct FlipRow {
  float from, to;
  std::optional<bool> flipX, flipY;
  const Sprite* sprite = nullptr;  // sprite set in this interval
};

class LevelController : public Behaviour {
 public:
  // The common record, public part.
  Ref<SceneObject> loadingBarBg;
  Ref<FillImage> loadingBarFillAmount;
  Ref<SceneObject> nextButton;
  Ref<SceneObject> indicator;

  void Update() override;  // the per-frame dispatch
  virtual void OnTouchBegin() {}
  virtual void OnTouchMoved() {}
  virtual void OnTouchEnded() {}

  // For tests and tools: the private record.
  bool isStopped() const { return stop; }
  SceneObject* held() const { return selectedItem; }

 protected:
  Ref<Camera> myCamera;
  Vec3 location;
  Ref<SceneObject> selectedItem;
  bool stop = false;
  Vec3 previousPosition;
  Vec3 offset;

  // The common record in its order, for the level's Fields().
  void CommonFields(FieldVisitor& v);
  // Its private part alone (myCamera ... offset), for levels that place the rest elsewhere.
  void PrivateRecord(FieldVisitor& v);
  // Start: myCamera = the main camera; optionally fixes its aspect at 1.5.
  void TakeCamera(bool fixAspect);

  // Pointer.
  Vec3 PointerWorld() const;  // converted point, with the camera's z
  void TakeLocation();        // location = pointer world point, z = 0
  bool SpriteHit(SceneObject* item) const;  // item's own SpriteView bounds contain location
  bool ColliderHit(BoxCollider* box) const { return box && box->bounds().Contains(location); }
  bool ColliderHit(SceneObject* item) const;

  // Pick-up: click, select, remember the position, stop, pause the item's tweens,
  // optionally show the hint, move it to the drag layer, take the grip offset.
  void PickUp(SceneObject* item);
  void PickUpWithHint(SceneObject* item, Vec3 hintFrom, Vec3 hintTo, float hintAngle = 130);
  void PickUpRaised(SceneObject* item, int orderDelta);  // sorting orders + delta instead of layers
  void PickUpRaisedWithHint(SceneObject* item, int orderDelta, Vec3 hintFrom, Vec3 hintTo, float hintAngle = 130);
  void DragSelected();  // follows the pointer, keeping the grip
  void ClampSelected(float minX, float maxX, float minY, float maxY);
  // Release sequence: StopLoop, RestartTweens, hide hint, extras, "Default" layer, snap back, stop cleared.
  // Does nothing when nothing is held.
  void ReleaseSelected(const std::function<void()>& extras = {});
  void ReleaseSelectedRaised(int orderDelta, const std::function<void()>& extras = {});
  // Drop: takes the item out of the drag (selectedItem none, stop stays set) and hides the hint.
  SceneObject* TakeOutOfDrag();

  // Short forms.
  void ShowHint(Vec3 from, Vec3 to, float angle = 130);
  void HideHint();
  void Cheer();
  void Poof(ParticleEffect* effect);
  void Poof(ParticleEffect* effect, Vec3 where);  // the burst placed elsewhere than the centre
  void Click();
  void SetSortingLayer(SceneObject* item, const char* layer);
  void RaiseSortingOrder(SceneObject* item, int delta);
  void SetProgress(float v);  // fill of loadingBarFillAmount
  void ShowNextButton();
  void WriteCompletionMark();  // "Level" + (selectedLevelNumber + 1) = 1
  SoundManager* Sound() const { return SoundManager::instance; }
  void PlayLoopIfSilent(const SoundClipRef& clip);

  // Shared steps.
  void Pour(SceneObject* item, const PourRow& row);
  static void ApplyFlipTable(SpriteView* layer, float v, const std::vector<FlipRow>& table);
  // The tray dropped on the oven: out of the drag (stop stays set), a cheer, it slides in
  // at a tilt; then a burst at the oven, the door shuts, and the on button works.
  void OvenLoad(const OvenRow& o, ParticleEffect* burst);
  // The on button: hint hidden, button off, the hum, the tray's layer bakes while the
  // bar fills over 3 s; then the off button works and the hint points at it.
  void OvenBake(const OvenRow& o);
  // The off button: hum off, the door opens, a cheer, the tray comes out to (0, -1.6);
  // the door shuts, a burst at the oven, and the oven hops and shrinks away; then whenGone.
  void OvenUnload(const OvenRow& o, ParticleEffect* burst, std::function<void()> whenGone);

 private:
  struct HintPath {
    Vec3 from, to;
    float angle;
  };
  void Hold(SceneObject* item, const HintPath* hint, int orderDelta);
  void LetGo(int orderDelta, const std::function<void()>& extras);
};

// The bare template: only the common record and the common handling.
class TemplateScripts : public LevelController {
  SS_SCRIPT(TemplateScripts)
 public:
  void Start() override { TakeCamera(true); }
  void OnTouchBegin() override { TakeLocation(); }
  void OnTouchMoved() override { DragSelected(); }
  void OnTouchEnded() override { ReleaseSelected(); }
  void Fields(FieldVisitor& v) override { CommonFields(v); }
};

}  // namespace ss
