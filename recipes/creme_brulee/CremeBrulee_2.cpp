// Creme brulee level 2: heat, pour, beat, strain, fill.
#include "recipes/creme_brulee/CremeBrulee_2.h"

namespace ss {

namespace {
// Each pair is the start and end of the hint's bobbing path, so a path belongs to the place being
// pointed at, not to the item that is dragged there.
const HintPath kAtThePot{{0.29f, -0.72f, 0}, {0.29f, -0.33f, 0}};
const HintPath kAtTheStove{{-2.37f, -1.13f, 0}, {-2.37f, -0.81f, 0}};
const HintPath kIntoTheBowl{{0.19f, -0.65f, 0}, {0.19f, -0.34f, 0}};
const HintPath kIntoTheDish{{1.96f, -0.79f, 0}, {1.96f, -0.51f, 0}};
const HintPath kIntoTheStrainer{{-1.82f, 0.06f, 0}, {-1.82f, 0.28f, 0}};
}  // namespace

void CremeBrulee_2::Fields(FieldVisitor& v) {
  v.Public("finalMixtureBowl", finalMixtureBowl);
  v.Public("creamLayerOnBowl", creamLayerOnBowl);
  v.Public("stove2Point", stove2Point);
  v.Public("creamPot", creamPot);
  v.Private("isCreamBoiled", isCreamBoiled);
  v.Private("isPourToBowl", isPourToBowl);
  v.Public("eggBeaterObject", eggBeaterObject);
  v.Public("mixtureLayer", mixtureLayer);
  v.Public("finalMixtureImage", finalMixtureImage);
  v.Private("currentFillAmountValue", currentFillAmountValue);
  v.Public("streamerObject", streamerObject);
  v.Public("batterLayer", batterLayer);
  v.Private("isBatterPoured", isBatterPoured);
  v.Public("cookingBowl", cookingBowl);
  v.Public("mixtureLayerInCookingBowl", mixtureLayerInCookingBowl);
  v.Private("isCookingBowlFilled", isCookingBowlFilled);
  v.Public("creamPouringSound", creamPouringSound);
  v.Public("newMixturePouringSound", newMixturePouringSound);
  v.Public("eggBeatingSound", eggBeatingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  CommonFields(v);
}

void CremeBrulee_2::Start() {
  TakeCamera(false);
  ShowHint(kAtThePot.from, kAtThePot.to);  // the cream pot, the first thing to take
}

// Gives null once beating is over, because Beating() clears eggBeaterObject at its end; callers
// test the result before playing a state.
Animator* CremeBrulee_2::BeaterAnimator() const {
  return eggBeaterObject ? eggBeaterObject->GetComponent<Animator>() : nullptr;
}

// One object can be taken at each step. Where the hint already bobs (the stove, the
// bowl while beating) it is placed again without stopping; elsewhere it starts afresh.
void CremeBrulee_2::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  SceneObject* item = nullptr;
  HintPath hint;
  bool freshHint = true;
  // The order of these tests is the order of the level. The beater exists from the start, so its
  // test must come after both cream flags; a cleared eggBeaterObject, not a flag, says that
  // beating is done.
  if (!isCreamBoiled) {
    item = creamPot, hint = kAtTheStove, freshHint = false;
  } else if (!isPourToBowl) {
    item = creamPot, hint = kIntoTheBowl;
  } else if (eggBeaterObject) {
    item = eggBeaterObject, hint = kIntoTheBowl, freshHint = false;
  } else if (isBatterPoured) {
    if (isCookingBowlFilled) return;  // the level is over
    item = Strainer(), hint = kIntoTheDish;
  } else {
    item = finalMixtureBowl, hint = kIntoTheStrainer;
  }
  if (!SpriteHit(item)) return;
  if (freshHint) HideHint();
  PickUp(item, {.hint = hint});
  if (item == eggBeaterObject.get()) {
    if (Animator* a = BeaterAnimator()) a->Play("EggBeater_NormalBeating");
    if (Sound()) Sound()->PlayLoop(eggBeatingSound);  // it hums from the moment it is taken
  }
}

void CremeBrulee_2::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  // The same ladder as in OnTouchBegin; a step added or moved in one must be changed in the other
  // too.
  if (!isCreamBoiled) {
    if (stove2Point->bounds().Contains(creamPot->position())) HeatCream();
  } else if (!isPourToBowl) {
    if (auto* bowl = finalMixtureBowl->GetComponent<SpriteView>(); bowl && bowl->bounds().Contains(creamPot->position()))
      PourCream();
  } else if (eggBeaterObject) {
    // Progress is kept in a member, so a beater let go halfway carries on from the same amount
    // when it is taken again.
    ContinuousStep(eggBeaterObject, Beating(), currentFillAmountValue);
  } else if (!isBatterPoured) {
    if (streamerObject->bounds().Contains(finalMixtureBowl->position())) PourThroughStrainer();
  } else if (!isCookingBowlFilled) {
    // Here it is enough that the two boxes overlap; the earlier drops need the dragged item's own
    // position inside the target.
    if (cookingBowl->bounds().Intersects(streamerObject->bounds())) FillCookingBowl();
  }
}

// The pot hops onto the burner and steams; the bowl with the batter comes up.
void CremeBrulee_2::HeatCream() {
  Ref<SceneObject> pot = TakeOutOfDrag();
  Cheer();
  JumpTo(pot, {-2.347f, -1.34f, 0}, 1, 1, 1).WhenDone([this, pot] {
    if (!pot) return;
    if (SceneObject* steam = pot->Find("SteamPS"))
      if (auto* fx = steam->GetComponent<ParticleEffect>()) fx->Play();
    // The cream takes 2 seconds to grow and nothing waits for it; the bowl's 1 second rise is what
    // opens the next step.
    if (SceneObject* cream = pot->Find("itemLayer")) ScaleTo(cream, 1.f, 2);
    MoveYTo(finalMixtureBowl, -1.12f, 1).WhenDone([this, pot] {
      stop = false;
      // Set together with stop, so the next press already finds the pouring step. The pot is still
      // the item to take, now aimed at the bowl, which is why the hint first points back at the
      // stove.
      isCreamBoiled = true;
      Poof(magicPoofPS, pot ? pot->position() : Vec3{});
      ShowHint(kAtTheStove.from, kAtTheStove.to);
    });
  });
}

void CremeBrulee_2::PourCream() {
  PourRow row;
  row.spot = {1.343f, -0.254f, 0};
  row.layerAfterHop = "Default";
  row.tilt = {0, 0, 30.54f};
  row.loop = creamPouringSound;
  row.contentsMove = Vec3{-0.612f, -0.056f, 0};
  // Wrapped in a function because ScaleTo starts its tween when called; called while the row is
  // being filled in, it would raise the cream before the pot has even hopped.
  row.fillTarget = [this] { return ScaleTo(creamLayerOnBowl->object(), Vec3{1, 0.9f, 1}, 2); };
  row.burst = fireworkPS;
  row.layerAtExit = "Drag_Layer";
  PourDropped(row, [this] {
    isPourToBowl = true;
    MoveYTo(eggBeaterObject, -0.85f, 1);  // no hint for the beater
  });
}

// Built anew for each move of the beater, so it must hold no progress of its own; that stays in
// currentFillAmountValue.
ContinuousRow CremeBrulee_2::Beating() {
  ContinuousRow r;
  r.targetSprite = finalMixtureBowl->GetComponent<SpriteView>();
  r.toolChild = 1;  // the whisks
  ClampBox box{};  // only while the whisks touch the bowl
  box.minX = 0.013f, box.maxX = 0.95f, box.minY = -0.327f, box.maxY = 0.18f;
  box.onContactOnly = true;
  r.clamp = box;
  r.loop = eggBeatingSound;
  r.keepLoopOffContact = true;  // it has hummed since it was taken
  r.contactState = "EggBeater_WhileBeating";
  r.idleState = "EggBeater_NormalBeating";
  r.layerOnContact = "Default";
  r.layerOffContact = "Drag_Layer";
  r.fading = {creamLayerOnBowl};
  r.mixture = mixtureLayer;
  r.mixtureAlpha = ContinuousRow::MixtureAlpha::Untouched;
  // Images 0 and 1 alternate during beating and image 2 is the result. With fewer than three there
  // are no bands and no final image, yet the beating still runs. The row points into the vector,
  // which must not be resized while the row is in use.
  if (finalMixtureImage.size() >= 3) {
    const Sprite* a = &finalMixtureImage[0];
    const Sprite* b = &finalMixtureImage[1];
    for (int i = 0; i < 10; ++i) {
      // Ten bands of a tenth each: i = 3 covers 0.3 to 0.4 and, being odd, shows image 0, while i
      // = 4 shows image 1. The last band stops at 0.99, which keeps the very end free for the
      // final image.
      const float from = i * 0.1f, to = i == 9 ? 0.99f : (i + 1) * 0.1f;
      r.bands.push_back({from, to, {}, {}, i % 2 == 0 ? b : a});
    }
    r.finalImage = &finalMixtureImage[2];
  }
  r.layerAtEnd = "Drag_Layer";
  r.whenGone = [this] {
    stop = false;
    // This ends the beating step: with the reference empty, both touch handlers move on to the
    // batter bowl.
    eggBeaterObject = nullptr;
    Poof(magicPoofPS);
    ShowHint(kIntoTheBowl.from, kIntoTheBowl.to);
  };
  return r;
}

// The bowl shrinks onto the strainer and pours the batter through it.
void CremeBrulee_2::PourThroughStrainer() {
  PourRow row;
  row.spot = {-1.054f, 0.293f, 0};
  row.hopScale = 0.5f;
  row.layerAfterHop = "Default";
  row.tilt = {0, 0, 40.547f};
  row.streamMove = Vec3{-0.441f, 0, 0};
  row.loop = newMixturePouringSound;
  row.contents = "FinalMixture";
  row.contentsMove = Vec3{-0.441f, 0, 0};
  row.fillTarget = [this] { return ScaleTo(batterLayer, Vec3{1, 1, 1}, 2); };
  row.burst = magicPoofPS;
  row.burstAt = PourRow::BurstAt::Point;
  // Read while the row is built, which is fine because the strainer cannot be taken until
  // isBatterPoured is set.
  row.burstPoint = Strainer()->position();
  PourDropped(row, [this] {
    // The warm batter steams in the strainer.
    if (SceneObject* steam = Strainer()->Find("SteamPS"))
      if (auto* fx = steam->GetComponent<ParticleEffect>()) fx->Play();
    isBatterPoured = true;
    MoveYTo(cookingBowl->object(), -1.35f, 1);
  });
}

// The strainer hops over the cooking bowl, tips its batter in and glides back.
void CremeBrulee_2::FillCookingBowl() {
  PourRow row;
  row.spot = {1.08f, -0.56f, 0};
  row.hopScale = 0.8f;
  row.layerAfterHop = "Default";
  // The strainer tips the opposite way from the earlier pours, so the tilt is negative and the
  // stream and batter shift towards positive x.
  row.tilt = {0, 0, -38.5f};
  row.partsChild = 0;  // the basket holds the stream and the batter
  row.streamMove = Vec3{0.428f, 0.139f, 0};
  row.loop = newMixturePouringSound;
  row.contents = "BatterLayer";
  row.contentsMove = Vec3{0.428f, 0.139f, 0};
  row.fillTarget = [this] { return ScaleTo(mixtureLayerInCookingBowl, Vec3{1, 1, 1}, 2); };
  row.burst = fireworkPS;
  row.exit = PourRow::Exit::Stay;
  // Copied now because the callback runs after the pour, when previousPosition may no longer be
  // the strainer's. The strainer is captured for the same reason, and Exit::Stay leaves the way
  // home to the callback.
  const Vec3 home = previousPosition;
  PourDropped(row, [this, strainer = Ref<SceneObject>(selectedItem), home] {
    if (strainer) {
      ScaleTo(strainer, 1.f, 1);
      MoveTo(strainer, home, 1);
    }
    // The flag and the next button do not wait for the glide home; from here OnTouchBegin takes
    // nothing more.
    isCookingBowlFilled = true;
    ShowNextButton();
  });
}

void CremeBrulee_2::OnTouchEnded() {
  // The callback reads selectedItem, so it relies on running before the selection is dropped. The
  // beater is tested first because it is null after the beating step.
  ReleaseSelected([this] {
    if (eggBeaterObject && selectedItem->name == eggBeaterObject->name)
      if (Animator* a = BeaterAnimator()) a->Play("Default");
  });
}

}  // namespace ss
