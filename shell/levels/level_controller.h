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
#include "shell/levels/steps/appliance.h"
#include "shell/levels/steps/continuous_step.h"
#include "shell/levels/steps/knife_cut.h"
#include "shell/levels/steps/pour.h"
#include "shell/levels/steps/slots.h"
#include "shell/levels/steps/stove.h"
#include "shell/services/sound_manager.h"

namespace ss {

// Where the hint hand shows: it slides from `from` to `to`, turned by angle.
struct HintPath {
  Vec3 from, to;
  float angle = 130;
};

// How a pick-up takes its item. The default is the common pick-up: click, select,
// stop, pause the item's tweens, drag layer, grip offset.
struct PickOptions {
  std::optional<HintPath> hint;  // the hint shown at pick-up
  bool dragLayer = true;         // sprites to "Drag_Layer" (else left on their layer)
  int raiseOrder = 0;            // raise sorting orders by this instead of the drag layer
  bool setStop = true;           // set stop while held (a spoon that rides along does not)
  bool underFinger = false;      // the item jumps to the finger first (pulled out of a box)
  bool click = true;             // the click sound (a level that plays it itself says false)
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
  void PickUp(SceneObject* item, const PickOptions& how = {});
  void PickUpWithHint(SceneObject* item, Vec3 hintFrom, Vec3 hintTo, float hintAngle = 130);
  void PickUpRaised(SceneObject* item, int orderDelta);  // sorting orders + delta instead of layers
  void PickUpRaisedWithHint(SceneObject* item, int orderDelta, Vec3 hintFrom, Vec3 hintTo, float hintAngle = 130);
  void DragSelected();  // follows the pointer, keeping the grip
  void ClampSelected(const ClampBox& box);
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

  // Shared steps (shell/levels/steps/).
  // The pour of an item that the level has taken out of the drag.
  void Pour(SceneObject* item, const PourRow& row);
  // The pour of the item just dropped on its target, kept in the level's field: out of
  // the drag, a cheer, the pour; once it is on its way out the field is cleared, stop
  // too, and then runs (the level's "all poured?" check).
  void PourDropped(Ref<SceneObject>& field, PourRow row, std::function<void()> then);
  // The same for a level that marks the step with a flag of its own (set in then):
  // only stop is cleared.
  void PourDropped(PourRow row, std::function<void()> then);
  // One held frame of a continuous step with the tool; the value is the level's own
  // progress field. Returns what happened this frame.
  enum class StepFrame { NoContact, Contact, Done };
  StepFrame ContinuousStep(SceneObject* tool, const ContinuousRow& row, float& value);
  static void ApplyFlipTable(SpriteView* layer, float v, const std::vector<FlipRow>& table);
  // A press on a stove switch (on or off): when it hits, the click, the hint hidden
  // and the display's text; returns whether it hit.
  bool PressStoveSwitch(const StoveRow& stove, bool on);
  // A press in the stove's turn: the on switch (isOn set, the extras, the hand comes
  // down), then the hand while there is one (taken with its hint), then the off switch
  // (isOff set, the next button; without isOff the stove stays on).
  void StoveChain(const StoveChainRow& row, bool& isOn, bool* isOff = nullptr);
  // The stirring hand has done its work and gone: the level's hand field and stop
  // cleared, the firework, the hint at the off switch.
  void StirringDone(const StoveChainRow& row, Ref<SceneObject>& hand);
  // The dish dropped on the appliance: out of the drag (stop stays set), a cheer, it
  // slides in; then the burst, the door shuts, the on button works (then loaded).
  void ApplianceLoad(const ApplianceRow& a, std::function<void()> loaded = {});
  // The on button: hint hidden, button off, the hum, the dish's layer changes while
  // the bar fills; then the off button works and the hint points at it.
  void ApplianceRun(const ApplianceRow& a);
  // The off button: hum off, the door opens, a cheer, the dish comes out; the door
  // shuts, the burst, and the appliance hops and shrinks away; then whenGone.
  void ApplianceUnload(const ApplianceRow& a, std::function<void()> whenGone);
  // The appliance's two buttons: both start switched off, and a click calls the handler.
  static void BindApplianceButtons(UIButton* on, UIButton* off, std::function<void()> onClick,
                                   std::function<void()> offClick);
  // Slots: the first of the items whose own sprite contains location (-1: none),
  // and an item sent into its place.
  int FirstSpriteHit(const std::vector<Ref<SceneObject>>& items) const;
  // The first of the items whose own sprite contains location, picked up with the hint;
  // true when one was (any of the bowls still standing can be taken).
  bool PickUpFirstHit(const std::vector<Ref<SceneObject>>& items, Vec3 hintFrom, Vec3 hintTo);
  // The first of the level's item fields whose item's position the box contains (the
  // dragged bowl that has reached the plate); none when no item is inside.
  static Ref<SceneObject>* FirstInside(const BoxBounds& box, const std::vector<Ref<SceneObject>*>& fields);
  TweenHandle SendToSlot(SceneObject* item, SceneObject* place, const SlotMove& how);
  // The burst of an effect at a point, with the hit sound.
  void Burst(ParticleEffect* effect, Vec3 where) { Poof(effect, where); }
  // The knife cut. A press on the hand takes it (hint over the first marker) while
  // markers remain; true when taken. On every held frame KnifeCut starts, draws and
  // completes the cut along the first two markers; `line` is the level's field for
  // the line being drawn. KnifeCutReleased is for the level's release.
  bool TakeKnife(const KnifeCutRow& row, const std::vector<Ref<BoxCollider>>& markers);
  void KnifeCut(const KnifeCutRow& row, std::vector<Ref<BoxCollider>>& markers, Ref<SceneObject>& line);
  void KnifeCutReleased(const KnifeCutRow& row, Ref<SceneObject>& line);

 private:
  void LetGo(int orderDelta, const std::function<void()>& extras);
  void PourFlow(Ref<SceneObject> item, const PourRow& row);
  void PourTipBack(Ref<SceneObject> item, const PourRow& row);
  void PourExit(Ref<SceneObject> item, const PourRow& row);
  void ContinuousStepDone(SceneObject* tool, const ContinuousRow& row);
  void KnifeCutBack(const KnifeCutRow& row, std::vector<Ref<BoxCollider>>& markers);
  Vec3 BurstPlace(ApplianceRow::BurstAt at, const ApplianceRow& a) const;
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
