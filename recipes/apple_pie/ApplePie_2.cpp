// Apple pie level 2: put the apple on the tray and cut it along the markers.
#include "recipes/apple_pie/ApplePie_2.h"

namespace ss {

void ApplePie_2::Fields(FieldVisitor& v) {
  v.Public("woodenTrayObject", woodenTrayObject);
  v.Public("appleObject", appleObject);
  v.Private("isApplePlaced", isApplePlaced);
  v.Public("isAppleCutted", isAppleCutted);
  v.Public("handObject", handObject);
  v.Public("lineObject", lineObject);
  v.Private("currentLine", currentLine);
  v.Public("arrayOfHorizontalPoints", arrayOfHorizontalPoints);
  v.Public("arrayOfAppleParts", arrayOfAppleParts);
  v.Public("appleCutSound", appleCutSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void ApplePie_2::Start() { TakeCamera(false); }

// The knife along the markers: the finished line goes away with the cut, a line
// begun survives letting go of the hand (the next drag goes on with it), and each
// cut slides the next part of the apple aside.
KnifeCutRow ApplePie_2::Knife() {
  KnifeCutRow row;
  row.hand = handObject;
  row.lineTemplate = lineObject;
  row.lineParent = woodenTrayObject->object();
  row.cutSound = appleCutSound;
  row.keepLineOnRelease = true;
  row.removeLineOnDone = true;
  row.parts = &arrayOfAppleParts;
  row.allCut = [this] {
    Burst(fireworkPS, {0, 0, 0});
    ShowNextButton();
  };
  return row;
}

void ApplePie_2::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isApplePlaced) {
    if (ColliderHit(appleObject)) {
      PickOptions how;
      how.underFinger = true;  // the apple jumps under the finger
      how.hint = HintPath{{1.22f, 0.06f, 0}, {1.22f, 0.54f, 0}};
      PickUp(appleObject->object(), how);
    }
    return;
  }
  if (KnifeReady()) TakeKnife(Knife(), arrayOfHorizontalPoints);
}

void ApplePie_2::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isApplePlaced) {
    if (woodenTrayObject->bounds().Contains(appleObject->object()->position())) AppleOntoTray();
    return;
  }
  if (KnifeReady()) KnifeCut(Knife(), arrayOfHorizontalPoints, currentLine);
}

// The apple hops onto the tray; then the hand with the knife comes in.
void ApplePie_2::AppleOntoTray() {
  Ref<SceneObject> apple = TakeOutOfDrag();
  SetSortingLayer(apple, "Default");
  Cheer();
  LocalJumpTo(apple, {3.7f, 0.92f, 0}, 0.5f, 1, 1).WhenDone([this, apple] {
    if (!apple) return;
    apple->SetParent(woodenTrayObject->object());
    stop = false;
    isApplePlaced = true;
    Burst(smokePoofPS, apple->position());
    MoveYTo(handObject, -1.74f, 1);
  });
}

void ApplePie_2::OnTouchEnded() {
  if (!selectedItem) return;
  ReleaseSelected();
  KnifeCutReleased(Knife(), currentLine);
}

}  // namespace ss
