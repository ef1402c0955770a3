// Sweet mochi level 4: starch on the slab, the dough out of its plate, six balls kneaded.
#include "recipes/sweet_mochi/SweetMochi_4.h"

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"

namespace ss {

namespace {
void SetAnimatorEnabled(SceneObject* item, bool on) {
  if (!item) return;
  if (auto* a = item->GetComponent<Animator>()) a->SetEnabled(on);
}
}  // namespace

void SweetMochi_4::Fields(FieldVisitor& v) {
  v.Public("woodenSlabObject", woodenSlabObject);
  v.Public("cronStarchObject", cronStarchObject);
  v.Private("isCronStarchPoured", isCronStarchPoured);
  v.Public("cronStarchLayerOnSlab", cronStarchLayerOnSlab);
  v.Public("doughPlate", doughPlate);
  v.Public("handObject", handObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("arrayOfBallPositions", arrayOfBallPositions);
  v.Public("smallDoughBall", smallDoughBall);
  v.Private("currentDoughNumber", currentDoughNumber);
  v.Public("mixingSound", mixingSound);
  v.Public("doughPouredSound", doughPouredSound);
  v.Public("floorPouringSound", floorPouringSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void SweetMochi_4::Start() {
  TakeCamera(false);
  MoveYTo(cronStarchObject, -1.06f, 1);
}

void SweetMochi_4::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isCronStarchPoured) {
    // The bowl is what the finger touches; the spoon in it is what it takes.
    SceneObject* spoon = cronStarchObject ? cronStarchObject->Find("Spoon") : nullptr;
    if (spoon && SpriteHit(cronStarchObject)) PickUpWithHint(spoon, {1.19f, -0.53f, 0}, {1.19f, -0.15f, 0});
  } else if (doughPlate) {
    if (SpriteHit(doughPlate)) PickUpWithHint(doughPlate, {-1.3f, -0.61f, 0}, {-1.3f, -0.19f, 0});
  } else if (handObject && currentDoughNumber < kBalls) {
    // Once the sixth ball is made the hand only leaves: there is no seventh cup.
    if (SpriteHit(handObject)) PickUpWithHint(handObject, {0, -0.35f, 0}, {0, 0.2f, 0});
  }
}

void SweetMochi_4::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  const BoxBounds slab = woodenSlabObject->bounds();
  if (!isCronStarchPoured) {
    if (slab.Contains(selectedItem->position())) PourStarch();
  } else if (doughPlate) {
    if (slab.Contains(doughPlate->position())) TipDough();
  } else if (handObject) {
    Knead();
  }
}

// The spoon hops over the slab, tips its starch out while the starch on the slab
// grows, goes back into its bowl, and the bowl leaves; the slab makes room for the
// dough plate.
void SweetMochi_4::PourStarch() {
  PourRow row;
  row.spot = {0.14f, 0.16f, 0};
  row.tilt = {0, -28.37f, 0};
  row.streamMove = Vec3{0.712f, -0.383f, 0};
  row.loop = floorPouringSound;
  row.contentsMove = Vec3{0.712f, -0.383f, 0};
  row.fillTarget = Grows(cronStarchLayerOnSlab);
  row.burstSound = false;  // no burst of its own: the bowl's leaving has it
  row.exit = PourRow::Exit::LocalReturnThenDone;
  row.localReturn = {-0.497f, 0.738f, 0};
  PourDropped(row, [this] {
    MoveYTo(cronStarchObject, -5.16f, 1).WhenDone([this] {
      Poof(magicPoofPS);
      MoveXTo(woodenSlabObject->object(), -1.28f, 1).WhenDone([this] { MoveYTo(doughPlate, -0.59f, 1); });
    });
    isCronStarchPoured = true;
  });
}

void SweetMochi_4::TipDough() {
  Ref<SceneObject> plate = TakeOutOfDrag();
  Sound()->PlayEffect(doughPouredSound);
  SetAnimatorEnabled(plate, true);
  StartRoutine(this, doughEffectOff(plate));
}

// The plate has tipped its dough onto the slab: the dough stays there, the plate
// turns back upright and leaves, the slab comes back to the middle and the hand comes.
Routine SweetMochi_4::doughEffectOff(Ref<SceneObject> plate) {
  co_await WaitSeconds(1.5f);
  if (!plate) co_return;
  SetAnimatorEnabled(plate, false);
  SetSortingLayer(plate, "Default");
  Cheer();
  if (SceneObject* dough = plate->Find("MixtureLayer")) dough->SetParent(woodenSlabObject->object());
  RotateTo(plate, {0, 0, 0}, 1, RotateMode::Beyond360).WhenDone([this, plate] {
    Poof(magicPoofPS);
    MoveYTo(plate, -4.97f, 1).WhenDone([this] {
      MoveXTo(woodenSlabObject->object(), 0, 1).WhenDone([this] {
        MoveYTo(handObject, -1.65f, 1);
        loadingBarBg->SetActive(true);
      });
    });
    stop = false;
    doughPlate = nullptr;
  });
}

void SweetMochi_4::Knead() {
  ContinuousRow row;
  row.target = woodenSlabObject;
  row.clamp = ClampBox{-3.01f, 3.23f, -3.69f, -1.65f, false, std::nullopt};
  row.loop = mixingSound;
  row.animatorOnContact = true;
  row.mixture = mixtureLayer;
  row.mixtureAlpha = ContinuousRow::MixtureAlpha::Untouched;
  row.bands = TurnsThroughout();  // the dough turns about as it is kneaded
  row.commonEnding = false;  // every full bar makes a ball, and the kneading goes on
  if (ContinuousStep(handObject, row, currentFillAmountValue) == StepFrame::Done) MakeBall();
}

// A ball is pinched off under the palm and flies into its cup; the dough on the slab
// shrinks by a sixth; the hand follows the ball and comes back.
void SweetMochi_4::MakeBall() {
  selectedItem = nullptr;  // stop stays set while the ball is made
  Sound()->StopLoop();
  HideHint();
  if (currentDoughNumber >= static_cast<int>(arrayOfBallPositions.size())) return;
  SceneObject* place = arrayOfBallPositions[static_cast<size_t>(currentDoughNumber)];
  SceneObject* ball = engine().world.Copy(smallDoughBall, handObject->GetChild(0)->position());
  ball->SetActive(true);
  SendToSlot(ball, place, LocalMoveIntoPlace());
  ScaleTo(mixtureLayer->object(), mixtureLayer->object()->localScale().x - 0.16666667f, 0.2f);
  SetAnimatorEnabled(handObject, false);
  MoveTo(handObject, place->position() + Vec3{0.438f, -0.96f, 0}, 1).WhenDone([this] {
    MoveTo(handObject, {0.48f, -1.69f, 0}, 1).WhenDone([this] { BallPlaced(); });
  });
}

void SweetMochi_4::BallPlaced() {
  currentFillAmountValue = 0;
  currentDoughNumber += 1;
  SetProgress(0);
  Cheer();
  if (currentDoughNumber == kBalls) {
    loadingBarBg->SetActive(false);
    ScaleTo(mixtureLayer->object(), 0.f, 0.2f);
    MoveYTo(handObject, -5.12f, 1).WhenDone([this] {
      Poof(fireworkPS);
      stop = false;
      ShowNextButton();
    });
  }
  stop = false;
}

void SweetMochi_4::OnTouchEnded() {
  ReleaseSelected([this] {
    if (handObject) SetAnimatorEnabled(handObject, false);
  });
}

}  // namespace ss
