// Gulab jamun level 6: stove on, the balls into the oil, then scooped one by one onto
// the dish of syrup; the recipe's last level writes its completion mark.
#include "recipes/gulab_jamun/GulabJamun_6.h"

namespace ss {

namespace {
const Vec3 kPlateHint{-2.26f, 0.86f, 0}, kPlateHintTo{-2.26f, 1.15f, 0};
}  // namespace

void GulabJamun_6::Fields(FieldVisitor& v) {
  v.Public("panCollider", panCollider);
  v.Public("plateCollider", plateCollider);
  v.Public("spoonObject", spoonObject);
  v.Private("isDoughBallPicked", isDoughBallPicked);
  v.Public("arrayOfBalls", arrayOfBalls);
  v.Public("arrayOfPointsInPan", arrayOfPointsInPan);
  v.Private("arrayOfBallsTemp", arrayOfBallsTemp);
  v.Public("buttonToTurnOnStove", buttonToTurnOnStove);
  v.Public("stoveText", stoveText);
  v.Private("isStoveOn", isStoveOn);
  v.Public("fryingSound", fryingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void GulabJamun_6::Start() {
  TakeCamera(false);
  JitterSpots(arrayOfPointsInPan);
  ShowHint({2.69f, -1.66f, 0}, {2.69f, -1.522f, 0});
}

void GulabJamun_6::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isStoveOn) {
    // This stove has no hand and stays on: the oil sizzles and the dish comes in.
    StoveChainRow row;
    row.stove.onSwitch = buttonToTurnOnStove;
    row.stove.display = stoveText;
    row.switchedOn = [this] {
      fryingSound->SetActive(true);
      MoveYTo(plateCollider->object(), 0.44f, 1);
    };
    StoveChain(row, isStoveOn);
    return;
  }
  if (!arrayOfBalls.empty()) {
    PickBall(arrayOfBalls, kPanHint, kPanHintTo);  // the spoon cannot be taken yet
    return;
  }
  if (arrayOfBallsTemp.empty() || !SpriteHit(spoonObject)) return;
  HideHint();
  PickOptions spoon;
  spoon.hint = isDoughBallPicked ? HintPath{kPlateHint, kPlateHintTo} : HintPath{kPanHint, kPanHintTo};
  spoon.setStop = false;  // the spoon stays in the hand from ball to ball
  PickUp(spoonObject, spoon);
}

// The spoon's own collider, or else the first one below it.
BoxCollider* GulabJamun_6::SpoonCollider() const {
  std::vector<BoxCollider*> found = spoonObject->GetComponentsInActiveTree<BoxCollider>();
  return found.empty() ? nullptr : found.front();
}

void GulabJamun_6::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!arrayOfBalls.empty()) {
    SceneObject* ball = selectedItem;
    if (Fried(ball)) return;
    if (panCollider->bounds().Contains(ball->position()))
      DropIntoPan(arrayOfBalls, arrayOfBallsTemp, arrayOfPointsInPan, smokePoofPS, [this] {
        if (arrayOfBalls.empty()) MoveYTo(spoonObject, -1.72f, 1);
      });
    return;
  }
  if (arrayOfBallsTemp.empty()) return;
  const BoxBounds scoop = SpoonCollider()->bounds();
  if (!isDoughBallPicked) {
    for (const auto& ball : arrayOfBallsTemp)
      if (Fried(ball) && ball->GetComponent<SpriteView>()->bounds().Intersects(scoop)) {
        Scoop(ball);
        break;
      }
  } else if (plateCollider->bounds().Intersects(scoop)) {
    Serve();
  }
}

// A fried ball rides in the spoon's head; it stays on the pan's list until served.
void GulabJamun_6::Scoop(SceneObject* ball) {
  HideHint();
  ShowHint(kPlateHint, kPlateHintTo);
  SendToSlot(ball, spoonObject->GetChild(0), SlotMove::AtOnceTo({0, 0, 0}));
  SetSortingLayer(spoonObject, "Drag_Layer");
  isDoughBallPicked = true;
}

// The carried ball onto the dish at its own place. The spoon stays in the hand for the
// next ball; after the last one the dish and spoon go and the recipe is done.
void GulabJamun_6::Serve() {
  Ref<SceneObject> ball = spoonObject->GetChild(0)->GetChild(0);
  Remove(arrayOfBallsTemp, ball);
  BackOnPlate(ball, plateCollider->object(), false);
  SetSortingLayer(ball, "Default");
  isDoughBallPicked = false;
  Poof(fireworkPS, ball->position());
  if (!arrayOfBallsTemp.empty()) {
    HideHint();
    ShowHint(kPanHint, kPanHintTo);
    return;
  }
  selectedItem = nullptr;
  HideHint();
  MoveYTo(plateCollider->object(), -0.5f, 1);
  MoveYTo(spoonObject, -4.89f, 1).WhenDone([this] {
    Cheer();
    WriteCompletionMark();
    ShowNextButton();
  });
}

void GulabJamun_6::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
