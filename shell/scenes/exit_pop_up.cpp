// The exit question: the back key opens it (held, too: it opens as soon as
// nothing is in its way), yes quits, no closes it. Only a press that began here
// asks: the press that brought the player back to the menu (the map's back key
// acts as it goes down) is one step back, not two.
#include "shell/scenes/exit_pop_up.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace ss {

void ExitPopUp::Start() {
  if (ExitPopBg) ExitPopBg->SetActive(false);
  if (blackTexture) blackTexture->SetActive(false);
  const Input& in = engine().input;
  pressFromBefore = in.GetBackKey() && !in.GetBackKeyDown();
}

void ExitPopUp::Update() {
  const Input& in = engine().input;
  if (in.GetBackKeyDown() || !in.GetBackKey()) pressFromBefore = false;
  if (!in.GetBackKey() || pressFromBefore) return;
  if (ExitPopBg && ExitPopBg->activeInHierarchy()) return;
  if (pp_Page && pp_Page->activeInHierarchy()) return;
  Log("Exit Button Pressed");
  if (ExitPopBg) ExitPopBg->SetActive(true);
  if (blackTexture) blackTexture->SetActive(true);
  for (auto& b : arrayOfButtonsToHide)
    if (b) b->SetActive(false);
}

void ExitPopUp::PlayClick() {
  if (buttonAudioSource && buttonClickSound) buttonAudioSource->PlayOneShot(buttonClickSound);
}

void ExitPopUp::YesButton() {
  PlayClick();
  engine().Quit();
}

void ExitPopUp::NoButton() {
  PlayClick();
  if (ExitPopBg) ExitPopBg->SetActive(false);
  if (blackTexture) blackTexture->SetActive(false);
  for (auto& b : arrayOfButtonsToHide)
    if (b) b->SetActive(true);
}

std::function<void()> ExitPopUp::ButtonHandler(const std::string& method) {
  if (method == "YesButton") return CallOn(this, &ExitPopUp::YesButton);
  if (method == "NoButton") return CallOn(this, &ExitPopUp::NoButton);
  return {};
}

}  // namespace ss
