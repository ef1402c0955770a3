// The grown-up gate, the panel's rows and its keyboard focus.
#include "shell/scenes/settings_panel.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/i18n/languages.h"
#include "platform/i18n/retranslate.h"
#include "platform/i18n/translator.h"
#include "shell/services/sound_manager.h"

namespace ss {
namespace {

constexpr float kHintSeconds = 2.5f;
constexpr float kFocusMargin = 0.12f;  // world units around the button in focus
constexpr const char* kLanguage = "language";  // the row that chooses the language, not an on/off one

// The language after the one the game speaks now, round to the first.
std::string NextLanguage() {
  // The list must not be empty, since the last return takes its front. With three languages, index
  // 2 gives (2 + 1) % 3 = 0, the first; a current code that is not in the list also gives the
  // first.
  const auto languages = i18n::Languages();
  const std::string& now = i18n::Translations().language();
  for (size_t i = 0; i < languages.size(); ++i)
    if (now == languages[i].code) return languages[(i + 1) % languages.size()].code;
  return languages.front().code;
}

// Empty references are skipped, so a scene may leave entries unset.
void Activate(const std::vector<Ref<SceneObject>>& objects, bool on) {
  for (auto& o : objects)
    if (o) o->SetActive(on);
}

void Click() {
  if (SoundManager* s = SoundManager::instance) s->PlayEffect(s->buttonClick);
}

}  // namespace

void SettingsPanel::Start() {
  if (rowKeys.size() != rows.size())
    LogError("SettingsPanel: " + std::to_string(rows.size()) + " rows but " + std::to_string(rowKeys.size()) +
             " rowKeys");
  // Rows and keys pair by index, so the loop stops at the shorter list: a row without a key gets
  // no listener.
  for (size_t i = 0; i < rows.size() && i < rowKeys.size(); ++i) {
    const std::string& key = rowKeys[i];
    // An unknown key is only logged; its row is still wired below.
    if (key != "fullscreen" && key != kLanguage && !engine().settings.IsBool(key))
      LogError("SettingsPanel: rowKeys[" + std::to_string(i) + "]: no on/off setting \"" + key + "\"");
    // Each language's own name, as its speakers write it (never translated).
    if (key == kLanguage)
      if (SceneObject* choice = rows[i] ? rows[i]->Find("Choice") : nullptr)
        for (const i18n::Language& l : i18n::Languages())
          if (SceneObject* entry = choice->Find(l.code))
            if (SceneObject* name = entry->Find("Name"))
              if (UIText* t = name->GetComponent<UIText>()) t->text = l.ownName;
    // The listener keeps the index by value, because Toggle needs it long after this loop has
    // ended.
    if (UIButton* b = rows[i] ? rows[i]->GetComponent<UIButton>() : nullptr)
      b->AddListener([this, i] { Toggle(i); });
  }
  if (closeButton) closeButton->AddListener([this] { Close(); });
  // Let go before the ring is full (a tap included): it says how to open it.
  if (gateButton)
    gateButton->AddListener([this] {
      // Once a full hold has opened the panel, open_ is already true, so the press that ends then
      // brings up no hint.
      if (open_ || !gateHint) return;
      gateHint->SetActive(true);
      hintLeft_ = kHintSeconds;
    });
  if (panel) panel->SetActive(false);
  if (gateHint) gateHint->SetActive(false);
  if (gateRing) gateRing->SetFillAmount(0);
  if (focusRing) focusRing->SetActive(false);
}

void SettingsPanel::Update() {
  const float dt = engine().clock.unscaledDeltaTime;
  // The countdown runs only while positive, so the hint is hidden once, on the frame that crosses
  // zero.
  if (hintLeft_ > 0 && (hintLeft_ -= dt) <= 0 && gateHint) gateHint->SetActive(false);
  // This stands before the Close below, so the frame that closes the panel cannot also wake the
  // quiet scripts; the earliest they wake is the next Update.
  if (waitBackUp_ && !engine().input.GetBackKey()) {
    waitBackUp_ = false;
    Activate(quietWhileOpen, true);
  }
  // Keys come before UpdateGate, which uses enterAtGate_ and enterReleased_ in the same frame.
  UpdateKeys();
  if (open_) {
    if (engine().input.GetBackKeyDown()) Close();
    ShowRows();
  } else {
    UpdateGate(dt);
  }
  // Last, so the ring follows the buttons of the state this frame ended in, open or closed.
  ShowFocus();
}

// Held, the ring fills; let go early, it empties and says how.
void SettingsPanel::UpdateGate(float dt) {
  // A gate that is hidden drops its hold, so a half-filled ring does not carry on when the button
  // returns.
  if (!gateButton || !gateButton->object()->activeInHierarchy()) {
    held_ = 0;
    enterAtGate_ = false;
    if (gateRing) gateRing->SetFillAmount(0);
    return;
  }
  // Pointer and Enter feed one timer, and either alone keeps it running.
  const bool holding = gateButton->pressed || enterAtGate_;
  if (holding) {
    held_ += dt;
    if (gateHint) gateHint->SetActive(false);
  } else {
    if (enterReleased_ && gateHint) {  // the keyboard's early let-go says how too
      gateHint->SetActive(true);
      hintLeft_ = kHintSeconds;
    }
    held_ = 0;
  }
  enterReleased_ = false;
  // With holdSeconds 2, a hold of 0.5 s fills a quarter. Zero or less avoids the division, and the
  // gate opens on the first held frame.
  if (gateRing) gateRing->SetFillAmount(holdSeconds > 0 ? held_ / holdSeconds : 1);
  if (holding && held_ >= holdSeconds) Open();
}

void SettingsPanel::Open() {
  if (open_) return;
  open_ = true;
  held_ = 0;
  enterAtGate_ = false;
  if (gateRing) gateRing->SetFillAmount(0);
  if (gateHint) gateHint->SetActive(false);
  Activate(arrayOfButtonsToHide, false);
  Activate(quietWhileOpen, false);
  // If the panel reopens while Escape is still down, a pending wake-up would otherwise switch the
  // quiet scripts on behind it.
  waitBackUp_ = false;
  if (panel) panel->SetActive(true);
  if (focus_ >= 0) focus_ = 0;  // the keyboard goes on at the first row
  Click();
  ShowRows();
}

void SettingsPanel::Close() {
  if (!open_) return;
  open_ = false;
  if (panel) panel->SetActive(false);
  // Only the menu buttons return here; quietWhileOpen is left to Update.
  Activate(arrayOfButtonsToHide, true);
  waitBackUp_ = true;  // the exit question must not open on this Escape
  if (focus_ >= 0) focus_ = 0;
  Click();
}

bool SettingsPanel::RowValue(size_t row) const {
  if (row >= rowKeys.size()) return false;
  const std::string& key = rowKeys[row];
  // Fullscreen is asked of the engine, not the settings; without that callback it reads as off.
  if (key == "fullscreen") return engine().fullscreen && engine().fullscreen();
  return engine().settings.GetBool(key);
}

void SettingsPanel::Toggle(size_t row) {
  if (!open_ || row >= rowKeys.size()) return;
  const std::string& key = rowKeys[row];
  // The state is read afresh at each press, so the switch flips what holds now, not what was last
  // drawn.
  const bool on = !RowValue(row);
  if (key == kLanguage) {
    // Kept for the next runs, and the loaded scenes shown in it at once.
    const std::string chosen = i18n::ChooseAndRetranslate(NextLanguage(), engine().world);
    engine().settings.SetString(kLanguage, chosen);
  } else if (key == "fullscreen") {
    if (engine().setFullscreen) engine().setFullscreen(on);
  } else {
    engine().settings.SetBool(key, on);
  }
  Click();
  ShowRows();
}

void SettingsPanel::ShowRows() {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i < rowKeys.size() && rowKeys[i] == kLanguage) {
      if (SceneObject* choice = rows[i] ? rows[i]->Find("Choice") : nullptr)
        for (const i18n::Language& l : i18n::Languages())
          if (SceneObject* o = choice->Find(l.code)) o->SetActive(i18n::Translations().language() == l.code);
      continue;
    }
    SceneObject* look = rows[i] ? rows[i]->Find("Switch") : nullptr;
    if (!look) continue;
    const bool on = RowValue(i);
    if (SceneObject* o = look->Find("On")) o->SetActive(on);
    if (SceneObject* o = look->Find("Off")) o->SetActive(!on);
  }
}

// Rows without a button are left out, so an index here need not be a row index. Close comes last.
std::vector<UIButton*> SettingsPanel::Focusable() const {
  std::vector<UIButton*> out;
  if (open_) {
    for (auto& r : rows)
      if (UIButton* b = r ? r->GetComponent<UIButton>() : nullptr) out.push_back(b);
    if (closeButton) out.push_back(closeButton);
  } else if (gateButton && gateButton->object()->activeInHierarchy()) {
    out.push_back(gateButton);
  }
  return out;
}

void SettingsPanel::UpdateKeys() {
  const Input& in = engine().input;
  const std::vector<UIButton*> buttons = Focusable();
  if (buttons.empty()) return;
  const int n = static_cast<int>(buttons.size());
  if (in.FocusStep() != 0) {
    // The first key lands on the first button going forward, the last going back. Adding n keeps
    // the remainder from being negative: with n = 5, a step of -1 from 0 gives (-1 + 5) % 5 = 4.
    focus_ = focus_ < 0 ? (in.FocusStep() > 0 ? 0 : n - 1) : ((focus_ + in.FocusStep()) % n + n) % n;
    return;
  }
  if (focus_ < 0 || focus_ >= n) return;
  if (!open_) {
    // At the gate Enter is held like a finger.
    if (in.GetEnterKeyDown()) enterAtGate_ = true;
    if (enterAtGate_ && !in.GetEnterKey()) {
      enterAtGate_ = false;
      enterReleased_ = true;
    }
  } else if (in.GetEnterKeyDown()) {
    buttons[static_cast<size_t>(focus_)]->Click();
  }
}

void SettingsPanel::ShowFocus() {
  if (!focusRing) return;
  const std::vector<UIButton*> buttons = Focusable();
  // Also covers an empty list and a focus beyond a list that has become shorter.
  if (focus_ < 0 || focus_ >= static_cast<int>(buttons.size())) {
    focusRing->SetActive(false);
    return;
  }
  UIButton* b = buttons[static_cast<size_t>(focus_)];
  focusRing->SetActive(true);
  focusRing->SetPosition(b->object()->position());
  // The margin counts on both sides: a button 1 unit wide gets a ring 1.24 wide.
  if (auto* image = focusRing->GetComponent<FillImage>())
    image->size = {b->size.x + 2 * kFocusMargin, b->size.y + 2 * kFocusMargin};
}

}  // namespace ss
