// The story's taps and its dialogue.
#include "shell/scenes/openning_scene.h"

#include "platform/engine/engine.h"
#include "shell/services/ad_service.h"

namespace ss {

// Runs the story in two phases: taps in a fixed order, then a timed dialogue. tapCounter indexes
// the tap areas, the objects they reveal and the hint rows together, so those lists must stay in
// the same order. Each accepted tap reveals its object and moves the hint on; the last one starts
// DialogTrail, which ends by showing the next button and saving the story as seen.
const std::array<OpenningScene::HintRow, 5> OpenningScene::kHints = {{
    {{-2.68f, -1.72f, 0}, {-2.68f, -1.46f, 0}},
    {{-1.15f, -1.89f, 0}, {-1.15f, -1.607905f, 0}},
    {{0.26f, -1.89f, 0}, {0.26f, -1.607905f, 0}},
    {{3.29f, -1.29f, 0}, {3.29f, -0.96f, 0}},
    {{1.67f, -1.48f, 0}, {1.67f, -1.82f, 0}},
}};

void OpenningScene::Fields(FieldVisitor& v) {
  v.Public("arrayOfAreaToTap", arrayOfAreaToTap);
  v.Public("AreasToAppear", AreasToAppear);
  v.Private("tapCounter", tapCounter);
  v.Public("arrayOfDialog", arrayOfDialog);
  v.Public("character1", character1);
  v.Public("character2", character2);
  v.Public("nextButton", nextButton);
  v.Public("indicator", indicator);
  v.Public("arrayOfInstructionSounds", arrayOfInstructionSounds);
  PrivateRecord(v);
}

void OpenningScene::Start() {
  TakeCamera(true);
  AdService::HideBanner();
  ShowHint(kHints[0].from, kHints[0].to);
}

void OpenningScene::OnTouchBegin() {
  TakeLocation();
  const size_t k = static_cast<size_t>(tapCounter);
  if (stop || k >= AreasToAppear.size()) return;
  // Only the area whose turn it is gets tested, so touching a later one early does nothing.
  if (k >= arrayOfAreaToTap.size() || !ColliderHit(arrayOfAreaToTap[k].get())) return;
  // Under the loading overlay the shop is not on screen yet: nothing there to tap.
  if (!arrayOfAreaToTap[k]->object()->activeInHierarchy()) return;
  Click();
  if (AreasToAppear[k]) AreasToAppear[k]->SetActive(true);
  HideHint();
  if (k + 1 == AreasToAppear.size()) {
    // The tray and the open door go again: the door shuts behind the customers.
    for (size_t gone : {size_t{2}, size_t{3}})
      if (gone < AreasToAppear.size() && AreasToAppear[gone]) AreasToAppear[gone]->SetActive(false);
    Bubble(0, true);
    StartRoutine(this, DialogTrail());
  } else if (k <= 3) {
    // The bound keeps k + 1 within the five hint rows: k = 3 shows the last one, kHints[4].
    ShowHint(kHints[k + 1].from, kHints[k + 1].to);
  }
  ++tapCounter;
}

void OpenningScene::Voice(size_t i) {
  if (Sound() && i < arrayOfInstructionSounds.size()) Sound()->PlayEffect(arrayOfInstructionSounds[i]);
}

void OpenningScene::Bubble(size_t i, bool on) {
  if (i < arrayOfDialog.size() && arrayOfDialog[i]) arrayOfDialog[i]->SetActive(on);
}

float OpenningScene::Shown(size_t i, float seconds) const {
  // An index past the list and an empty clip both count as unvoiced; a 7 s bubble then stays 9.8
  // s.
  const bool voiced = i < arrayOfInstructionSounds.size() && arrayOfInstructionSounds[i];
  return voiced ? seconds : seconds * kUnvoicedLonger;
}

Routine OpenningScene::DialogTrail() {
  Voice(0);
  Bubble(0, true);
  // Each wait uses the index of the bubble on screen, so its time matches its own voice.
  co_await WaitSeconds(Shown(0, 7));
  Voice(1);
  if (character1) character1->Play("CustomerCharacter_ANGRY");
  Bubble(0, false);
  Bubble(1, true);
  co_await WaitSeconds(Shown(1, 5.5f));
  Voice(2);
  if (character2) character2->Play("CustomerCharacter_ANGRY");
  Bubble(1, false);
  Bubble(2, true);
  co_await WaitSeconds(Shown(2, 6));
  Voice(3);
  Bubble(2, false);
  Bubble(3, true);
  co_await WaitSeconds(Shown(3, 4));
  Bubble(3, false);
  ShowNextButton();
  // Saved only after the last bubble, since the menu reads this value to choose between story and
  // map.
  engine().prefs.SetInt("isOpenningScenePlayed", 1);
}

}  // namespace ss
