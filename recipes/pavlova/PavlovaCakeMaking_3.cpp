// Pavlova level 3: pour the mixture onto the tray and spread it with the spatula.
#include "recipes/pavlova/PavlovaCakeMaking_3.h"


namespace ss {

namespace {
constexpr Vec3 kHintFrom{-1.53f, -0.72f, 0}, kHintTo{-1.53f, -0.281f, 0};
constexpr float kSpreadStep = 0.005f;
}  // namespace

void PavlovaCakeMaking_3::Fields(FieldVisitor& v) {
  v.Public("mixturePlate", mixturePlate);
  v.Public("finalTrayCollider", finalTrayCollider);
  v.Public("mixtureLayerOnTray", mixtureLayerOnTray);
  v.Public("finalMixtureLayerOnTray", finalMixtureLayerOnTray);
  v.Public("SpatulaObject", SpatulaObject);
  v.Public("mixturePouringSound", mixturePouringSound);
  v.Public("creamPuttingSound", creamPuttingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  v.Public("smokePoofPS", smokePoofPS);
  CommonFields(v);
}

void PavlovaCakeMaking_3::Start() { TakeCamera(false); }  // the plate is already in place

void PavlovaCakeMaking_3::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (mixturePlate) {
    if (ColliderHit(mixturePlate)) PickUpWithHint(mixturePlate, kHintFrom, kHintTo);
  } else if (SpatulaObject) {
    if (SpriteHit(SpatulaObject)) PickUpWithHint(SpatulaObject, kHintFrom, kHintTo);
  }
}

void PavlovaCakeMaking_3::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (mixturePlate) {
    if (finalTrayCollider->bounds().Contains(mixturePlate->position())) PourMixture();
  } else if (SpatulaObject) {
    Spread();
  }
}

// Hop over the tray, tip, pour the mixture out, tip back, leave; then the spatula comes.
void PavlovaCakeMaking_3::PourMixture() {
  const Vec3 rim{-0.335f, -0.335f, 0};
  PourRow row;
  row.spot = {0.05f, -0.22f, 0};
  row.tilt = {0, -28.37f, 0};
  row.streamMove = rim;
  row.stopStream = false;  // the stream plays itself out
  row.loop = mixturePouringSound;
  row.contents = "MixtureLayer";
  row.contentsMove = rim;
  row.fillTarget = [this] {
    ScaleTo(mixtureLayerOnTray->object(), 0.9f, 2);
    return ColorTo(mixtureLayerOnTray, {1, 1, 1, 1}, 2);
  };
  row.burst = magicPoofPS;
  row.burstAt = PourRow::BurstAt::Item;
  PourDropped(mixturePlate, row, [this] {
    MoveYTo(SpatulaObject, -0.48f, 1).WithDelay(1).WhenDone([this] { loadingBarBg->SetActive(true); });
  });
}

// The spatula's own box spreads while it touches the tray. The progress lives in
// the bar itself: whatever it shows counts, and the spread layer shows the same.
void PavlovaCakeMaking_3::Spread() {
  ContinuousRow row;
  row.target = finalTrayCollider;
  row.toolChild = -1;
  row.loop = mixturePouringSound;
  row.increment = kSpreadStep;
  row.doneAt = 1;
  row.eachFrame = [this](float) {
    finalMixtureLayerOnTray->color = {1, 1, 1, loadingBarFillAmount->fillAmount()};
  };
  row.endOrder = ContinuousRow::EndOrder::HintFirst;
  row.exitY = -4.96f;
  row.whenGone = [this] {
    Poof(fireworkPS, {0, 0, 0});
    ShowNextButton();
  };
  float v = loadingBarFillAmount->fillAmount();
  ContinuousStep(SpatulaObject, row, v);
}

void PavlovaCakeMaking_3::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
