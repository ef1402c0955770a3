// Apple pie level 1: peel the apples in the machine and lay them on the slab.
#include "recipes/apple_pie/ApplePie_1.h"

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"

namespace ss {

namespace {
// Where the hint hand points: at the pile, at the machine, at the peeled apple, at the slab.
constexpr HintPath kPileHint{{2.494f, -1.232f, 0}, {2.494f, -0.985f, 0}};
constexpr HintPath kMachineHint{{0.066f, -0.158f, 0}, {0.066f, 0.068f, 0}};
constexpr HintPath kPeeledHint{{0, 0.773f, 0}, {0, 0.981f, 0}};
constexpr HintPath kSlabHint{{-0.019f, -1.232f, 0}, {-0.019f, -1.061f, 0}};
}  // namespace

void ApplePie_1::Fields(FieldVisitor& v) {
  v.Public("arrayOfAppleToDrag", arrayOfAppleToDrag);
  v.Private("isObjectPlaced", isObjectPlaced);
  v.Public("peelerObject", peelerObject);
  v.Private("isApplePeeled", isApplePeeled);
  v.Public("appleObject", appleObject);
  v.Private("currentAppleProcessing", currentAppleProcessing);
  v.Public("cuttingSlab", cuttingSlab);
  v.Public("arrayOfSlabPoints", arrayOfSlabPoints);
  v.Public("peelerMachineSound", peelerMachineSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void ApplePie_1::Start() {
  TakeCamera(true);
  ShowHint(kPileHint.from, kPileHint.to);
}

void ApplePie_1::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isObjectPlaced) {
    // An apple that has gone into the machine stays in the list, faded out at the
    // machine's place: it is not there to be taken again.
    for (const Ref<SceneObject>& apple : arrayOfAppleToDrag) {
      if (apple && apple->GetComponent<SpriteView>()->color.a > 0 && SpriteHit(apple)) {
        PickUpWithHint(apple, kMachineHint.from, kMachineHint.to);
        return;
      }
    }
  } else if (!isApplePeeled) {
    if (ColliderHit(peelerObject)) Peel();
  } else if (currentAppleProcessing && SpriteHit(currentAppleProcessing)) {
    PickUpWithHint(currentAppleProcessing, kSlabHint.from, kSlabHint.to);
  }
}

// The machine turns and the peeled look comes up on the apple in it (no click).
void ApplePie_1::Peel() {
  stop = true;
  isApplePeeled = true;
  HideHint();
  Sound()->PlayLoop(peelerMachineSound);
  if (auto* animator = peelerObject->object()->GetComponent<Animator>()) animator->Play("peelerMachine");
  auto* peeled = currentAppleProcessing->Find("PeeledApple")->GetComponent<SpriteView>();
  ColorTo(peeled, {1, 1, 1, 1}, 1.5f).WhenDone([this] {
    stop = false;
    Burst(smokePoofPS, {0, 0, 0});
    Sound()->StopLoop();
    ShowHint(kPeeledHint.from, kPeeledHint.to);
  });
}

void ApplePie_1::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isObjectPlaced) {
    if (peelerObject->bounds().Contains(selectedItem->position())) AppleIntoMachine();
  } else if (currentAppleProcessing) {
    // A full slab takes no more apples: one let go goes back into the machine.
    if (!arrayOfSlabPoints.empty() && cuttingSlab->bounds().Contains(selectedItem->position())) AppleOntoSlab();
  }
}

// A fresh apple appears at the machine's place while the dragged one spins, fades
// and hops into it (it stays there, see-through, in the pile's list).
void ApplePie_1::AppleIntoMachine() {
  Ref<SceneObject> dragged = TakeOutOfDrag();
  SceneObject* clone = engine().world.Copy(appleObject, appleObject->position());
  currentAppleProcessing = clone;
  clone->SetActive(true);
  clone->SetParent(peelerObject->object()->Find("ApplePlace"));
  ColorTo(clone->GetComponent<SpriteView>(), {1, 1, 1, 1}, 1);
  Cheer();
  RotateTo(dragged, {0, 0, 360}, 1, RotateMode::WorldAxisAdd);
  ColorTo(dragged->GetComponent<SpriteView>(), {1, 1, 1, 0}, 1);
  JumpTo(dragged, clone->position(), 0.5f, 1, 1).WhenDone([this] {
    isObjectPlaced = true;
    stop = false;
    Burst(magicPoofPS, {0, 0, 0});
    ShowHint(kMachineHint.from, kMachineHint.to);
  });
}

// The peeled apple lies down and slides onto the slab's next free place.
void ApplePie_1::AppleOntoSlab() {
  Ref<SceneObject> apple = currentAppleProcessing;
  currentAppleProcessing = nullptr;
  selectedItem = nullptr;
  HideHint();
  Cheer();
  RotateTo(apple, {0, 0, 90}, 1);
  SceneObject* place = arrayOfSlabPoints.front();
  arrayOfSlabPoints.erase(arrayOfSlabPoints.begin());
  SlotMove slide;
  slide.path = SlotMove::Path::LocalMove;
  SendToSlot(apple, place, slide).WhenDone([this, apple] {
    stop = false;
    isObjectPlaced = false;
    isApplePeeled = false;
    if (apple) Burst(fireworkPS, apple->position());
    if (arrayOfSlabPoints.empty()) ShowNextButton();
    else ShowHint(kPileHint.from, kPileHint.to);
  });
}

void ApplePie_1::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
