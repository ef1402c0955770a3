// Gulab jamun level 4: a piece of dough taken, tossed five times between the hands
// into a ball, and put on the tray; a cycle for every place on the tray.
#include "recipes/gulab_jamun/GulabJamun_4.h"

#include "platform/engine/engine.h"

namespace ss {

namespace {
const Vec3 kLeftHandHint{-3.03f, -1.34f, 0}, kLeftHandHintTo{-3.03f, -1.08f, 0};
const Vec3 kTakingHandHome{3.27f, -5.18f, 0};
const float kTakingHandUpY = -1.64f;
}  // namespace

void GulabJamun_4::Fields(FieldVisitor& v) {
  v.Public("plateCollider", plateCollider);
  v.Public("arrayOfPoints", arrayOfPoints);
  v.Public("smallDoughObject", smallDoughObject);
  v.Private("currentDoughBall", currentDoughBall);
  v.Public("handObject", handObject);
  v.Public("leftHandObject", leftHandObject);
  v.Public("rightHandObject", rightHandObject);
  v.Public("mixtureObject", mixtureObject);
  v.Private("isDoughPicked", isDoughPicked);
  v.Private("doughToHandCounter", doughToHandCounter);
  v.Public("doughBounceSound", doughBounceSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void GulabJamun_4::Start() {
  TakeCamera(false);
  MoveYTo(handObject, kTakingHandUpY, 1);
}

void GulabJamun_4::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isDoughPicked) {
    if (SpriteHit(handObject)) {
      HideHint();
      PickUpWithHint(handObject, {0, -0.16f, 0}, {0, 0.09f, 0});
    }
    return;
  }
  if (doughToHandCounter > 4) return;
  // The piece sits in the left hand on even counts and in the right on odd ones:
  // only a tap on the hand that holds it tosses it.
  const bool fromLeft = doughToHandCounter % 2 == 0;
  if (!SpriteHit(fromLeft ? leftHandObject : rightHandObject)) return;
  Toss();
}

void GulabJamun_4::Toss() {
  const bool toRight = doughToHandCounter % 2 == 0;
  SceneObject* to = toRight ? rightHandObject : leftHandObject;
  Click();
  stop = true;
  ++doughToHandCounter;
  HideHint();
  if (!toRight) ShowHint(kLeftHandHint, kLeftHandHintTo);
  Ref<SceneObject> piece = currentDoughBall;
  if (Sound()) Sound()->PlayEffect(doughBounceSound);
  SendToSlot(piece, to, SlotMove::HopTo(to->Find("SmallBallPoint")->localPosition())).WhenDone([this, toRight] {
    stop = false;
    if (toRight && doughToHandCounter == 5) PlaceBall();
  });
}

void GulabJamun_4::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (isDoughPicked) return;
  if (plateCollider->bounds().Contains(selectedItem->position())) TakePiece(selectedItem);
}

// The hand reaches the dough: a piece comes away in its fingers, the dough gets
// smaller, and the hand carries the piece over to the left hand.
void GulabJamun_4::TakePiece(SceneObject* item) {
  Ref<SceneObject> hand = item;
  TakeOutOfDrag();
  Cheer();
  currentDoughBall = engine().world.Copy(smallDoughObject);
  currentDoughBall->SetParent(hand);
  currentDoughBall->SetLocalPosition({-0.722f, 1.725f, 0});
  currentDoughBall->SetActive(true);
  Vec3 s = mixtureObject->localScale();
  mixtureObject->SetLocalScale({s.x - 0.2f, s.y - 0.2f, 1});
  MoveTo(hand, {-2.44f, -1.73f, 0}, 1).WhenDone([this, hand] {
    Poof(smokePoofPS, plateCollider->object()->position());
    hand->SetActive(false);
    hand->SetPosition(kTakingHandHome);
    leftHandObject->SetActive(true);
    MoveYTo(rightHandObject, -2.106f, 1);
    SendToSlot(currentDoughBall, leftHandObject,
               SlotMove::AtOnceTo(leftHandObject->Find("SmallBallPoint")->localPosition()));
    ShowHint(kLeftHandHint, kLeftHandHintTo);
    stop = false;
    isDoughPicked = true;
  });
}

// After the fifth toss: the right hand sets the ball in the tray's first free place
// and goes; fireworks; then the next cycle, or the end.
void GulabJamun_4::PlaceBall() {
  Ref<SceneObject> place = arrayOfPoints.front();
  MoveTo(rightHandObject, place->position() + Vec3{0.4300001f, -0.9300001f, 0}, 1).WhenDone([this, place] {
    SendToSlot(currentDoughBall, place, SlotMove::AtOnceTo({0, 0, 0}));
    arrayOfPoints.erase(arrayOfPoints.begin());
    Cheer();
    MoveTo(rightHandObject, {3.07f, -5.49f, 0}, 1).WhenDone([this] {
      Poof(fireworkPS, plateCollider->object()->position());
      if (arrayOfPoints.empty()) {
        ShowNextButton();
        return;
      }
      handObject->SetActive(true);
      MoveYTo(handObject, kTakingHandUpY, 1);
      ShowHint({3.08f, -1.34f, 0}, {3.08f, -1.08f, 0});
      MoveYTo(leftHandObject, -5.49f, 0.5f).WhenDone([this] {
        leftHandObject->SetPosition({-3, -2.106f, 0});
        leftHandObject->SetActive(false);
      });
      isDoughPicked = false;
      doughToHandCounter = 0;
    });
  });
}

void GulabJamun_4::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
