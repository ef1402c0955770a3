// Creme brulee level 3: sugar on top, bake, chill, serve; the recipe's last level.
#include "recipes/creme_brulee/CremeBrulee_3.h"

#include "platform/ui/button_call.h"

namespace ss {

void CremeBrulee_3::Fields(FieldVisitor& v) {
  v.Public("brownSugerBowl", brownSugerBowl);
  v.Public("brownSugerSpoonObject", brownSugerSpoonObject);
  v.Public("sugerLayer", sugerLayer);
  v.Private("isSugerPoured", isSugerPoured);
  v.Public("cookingBowl", cookingBowl);
  v.Private("isTrayPlacedToOven", isTrayPlacedToOven);
  v.Public("ovenObject", ovenObject);
  v.Public("ovenOpenDoor", ovenOpenDoor);
  v.Public("ovenCloseDoor", ovenCloseDoor);
  v.Public("ovenLoadingBarFill", ovenLoadingBarFill);
  v.Public("ovenOnButton", ovenOnButton);
  v.Public("ovenOffButton", ovenOffButton);
  v.Private("isTrayPlacedToFreezer", isTrayPlacedToFreezer);
  v.Public("freezerObject", freezerObject);
  v.Public("freezerOpenDoor", freezerOpenDoor);
  v.Public("freezerCloseDoor", freezerCloseDoor);
  v.Public("freezerLoadingBarFill", freezerLoadingBarFill);
  v.Public("freezerOnButton", freezerOnButton);
  v.Public("freezerOffButton", freezerOffButton);
  v.Public("plateObject", plateObject);
  v.Public("sugerPouringSound", sugerPouringSound);
  v.Public("ovenWorkingSound", ovenWorkingSound);
  v.Public("freezerWorkingSound", freezerWorkingSound);
  v.Public("fireworkPS", fireworkPS);
  v.Public("magicPoofPS", magicPoofPS);
  CommonFields(v);
}

void CremeBrulee_3::Start() {
  TakeCamera(false);
  BindApplianceButtons(ovenOnButton, ovenOffButton, CallOn(this, &CremeBrulee_3::TurnOnTheOven),
                       CallOn(this, &CremeBrulee_3::TurnOffTheOven));
  BindApplianceButtons(freezerOnButton, freezerOffButton, CallOn(this, &CremeBrulee_3::TurnOnTheFreezer),
                       CallOn(this, &CremeBrulee_3::TurnOffTheFreezer));
  MoveYTo(brownSugerBowl, -2.36f, 1);
}

void CremeBrulee_3::OnTouchBegin() {
  TakeLocation();
  if (stop) return;
  if (!isSugerPoured) {
    if (SpriteHit(brownSugerSpoonObject))
      PickUpWithHint(brownSugerSpoonObject, {0.16f, -1.25f, 0}, {0.16f, -1.03f, 0});
    return;
  }
  if (isTrayPlacedToFreezer) return;  // the dish stays where it is from now on
  // The same hint serves the oven and the freezer.
  if (ColliderHit(cookingBowl.get())) PickUpWithHint(Bowl(), {0.45f, 0.15f, 0}, {0.45f, 0.39f, 0});
}

void CremeBrulee_3::OnTouchMoved() {
  if (!selectedItem) return;
  DragSelected();
  if (!isSugerPoured) {
    // The spoon's tip, not its middle, has to be over the custard.
    SceneObject* tip = brownSugerSpoonObject->GetChild(0);
    if (tip && cookingBowl->bounds().Contains(tip->position())) SpoonSugar();
  } else if (!isTrayPlacedToOven) {
    if (ovenObject->bounds().Contains(Bowl()->position())) {
      isTrayPlacedToOven = true;
      ApplianceLoad(Oven());
    }
  } else if (!isTrayPlacedToFreezer) {
    if (freezerObject->bounds().Contains(Bowl()->position())) {
      isTrayPlacedToFreezer = true;
      ApplianceLoad(Freezer());
    }
  }
}

// The spoon hops over the custard, tips its sugar out and jumps back into its bowl;
// the sugar bowl leaves, the dish slides aside and the oven appears.
void CremeBrulee_3::SpoonSugar() {
  PourRow row;
  row.spot = {0.503f, -1.252f, 0};
  row.tilt = {0, 0, 4.14f};
  row.streamMove = Vec3{-0.359f, -0.294f, 0};
  row.loop = sugerPouringSound;
  row.contentsMove = Vec3{-0.359f, -0.294f, 0};
  row.fillTarget = ComesIn(sugerLayer);
  row.burst = fireworkPS;
  row.exit = PourRow::Exit::JumpBack;
  row.back = previousPosition;
  PourDropped(row, [this] {
    MoveYTo(brownSugerBowl, -4.96f, 1);
    SetSortingLayer(brownSugerSpoonObject, "Default");
    isSugerPoured = true;
    Ref<SceneObject> bowl = Bowl();
    SetSortingLayer(bowl, "Drag_Layer");
    MoveXTo(bowl, 2.94f, 1).WhenDone([this, bowl] { SetSortingLayer(bowl, "Default"); });
    ovenObject->object()->SetActive(true);
  });
}

// What the oven and the freezer share: the dish goes in at a tilt, the burst is at
// the middle of the screen, and the appliance leaves without one.
ApplianceRow CremeBrulee_3::DishInto(ApplianceRow a) {
  a.loadRotation = {0, 0, -9.22f};
  a.loadBurstAt = ApplianceRow::BurstAt::Origin;
  a.unloadHit = false;
  return a;
}

ApplianceRow CremeBrulee_3::Oven() const {
  ApplianceRow oven = DishInto(ApplianceOf(ovenObject, ovenOpenDoor, ovenCloseDoor, ovenLoadingBarFill,
                                           ovenOnButton, ovenOffButton, Bowl(), ovenWorkingSound));
  oven.loadPosition = {0.399f, -0.343f, 0};
  oven.loadBurst = magicPoofPS;
  oven.onHintFrom = {-0.47f, 1.47f, 0};
  oven.onHintTo = {-0.47f, 1.69f, 0};
  oven.offHintFrom = {1.395f, 1.47f, 0};
  oven.offHintTo = {1.395f, 1.613f, 0};
  return oven;
}

ApplianceRow CremeBrulee_3::Freezer() const {
  ApplianceRow freezer = DishInto(ApplianceOf(freezerObject, freezerOpenDoor, freezerCloseDoor, freezerLoadingBarFill,
                                              freezerOnButton, freezerOffButton, Bowl(), freezerWorkingSound));
  freezer.loadPosition = {0.068f, -0.56f, 0};
  freezer.loadBurst = fireworkPS;
  freezer.onHintFrom = {-0.648f, 0.97f, 0};
  freezer.onHintTo = {-0.648f, 1.121f, 0};
  freezer.offHintFrom = {0.857f, 0.97f, 0};
  freezer.offHintTo = {0.857f, 1.121f, 0};
  return freezer;
}

void CremeBrulee_3::TurnOnTheOven() { ApplianceRun(Oven()); }

// The oven opens, the dish comes out and the oven pops away; the freezer grows in its place.
void CremeBrulee_3::TurnOffTheOven() {
  ApplianceUnload(Oven(), [this] {
    stop = false;
    SceneObject* freezer = freezerObject->object();
    freezer->SetActive(true);
    ScaleTo(freezer, 1.f, 1);
    MoveTo(freezer, {0.1f, -0.28f, 0}, 1).WhenDone([this] {
      ShowHint({0.04f, -1.23f, 0}, {0.04f, -1.108f, 0});  // at the dish
    });
  });
}

void CremeBrulee_3::TurnOnTheFreezer() { ApplianceRun(Freezer()); }

// The freezer opens and pops away; the plate rises under the dish and takes it.
void CremeBrulee_3::TurnOffTheFreezer() {
  ApplianceUnload(Freezer(), [this] {
    stop = false;
    MoveYTo(plateObject, -1.763f, 1).WhenDone([this] {
      if (SceneObject* bowl = Bowl()) bowl->SetParent(plateObject);
      Cheer();
      MoveYTo(plateObject, -1.25f, 1).WhenDone([this] {
        WriteCompletionMark();
        ShowNextButton();
      });
    });
  });
}

void CremeBrulee_3::OnTouchEnded() { ReleaseSelected(); }

}  // namespace ss
