// SettingsPanel: what a parent can choose, behind a grown-up gate. The main
// menu's settings button opens the panel only when it is held for
// `holdSeconds` (a ring fills around it; a short press shows how); the panel's
// rows switch a choice each: music, sounds, fullscreen and ads, kept in the
// settings file (platform/prefs/settings.h); the language row goes round the
// game's languages (a flag and the language's own name), shows the menu in the
// one chosen at once and keeps it in the settings file. Usable with the mouse, a finger
// and the keyboard: Tab or the arrows move a focus ring over the buttons, Enter
// or Space presses the one in focus (and is held at the gate), Escape closes.
//
// The rows are the scene's: each names the setting it switches in `rowKeys`
// and carries a button and the two looks "Switch/On" and "Switch/Off"; every
// text is in the scene file. A new choice is a new row there (the panel has
// room for one more) and, for a new kind of setting, its control here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/widgets.h"

namespace ss {

class SettingsPanel : public Behaviour {
  SS_SCRIPT(SettingsPanel)
 public:
  Ref<UIButton> gateButton;  // the menu's settings button
  Ref<FillImage> gateRing;   // fills while the button is held
  Ref<SceneObject> gateHint;  // how to open it, after a short press
  float holdSeconds = 2;
  Ref<SceneObject> panel;
  std::vector<Ref<SceneObject>> rows;  // top to bottom
  std::vector<std::string> rowKeys;    // a settings entry ("music", "sounds", "ads"), "fullscreen" or "language"
  Ref<UIButton> closeButton;
  Ref<SceneObject> focusRing;
  std::vector<Ref<SceneObject>> arrayOfButtonsToHide;  // menu buttons hidden while the panel is open
  // Scripts that must not act on the panel's keys while it is open (the menu's
  // exit question would open on its Escape).
  std::vector<Ref<SceneObject>> quietWhileOpen;

  void Start() override;
  void Update() override;

  void Open();
  void Close();
  void Toggle(size_t row);
  bool isOpen() const { return open_; }
  // A row's choice as it stands (true: on).
  bool RowValue(size_t row) const;

  void Fields(FieldVisitor& v) override {
    v.Public("gateButton", gateButton);
    v.Public("gateRing", gateRing);
    v.Public("gateHint", gateHint);
    v.Public("holdSeconds", holdSeconds);
    v.Public("panel", panel);
    v.Public("rows", rows);
    v.Public("rowKeys", rowKeys);
    v.Public("closeButton", closeButton);
    v.Public("focusRing", focusRing);
    v.Public("arrayOfButtonsToHide", arrayOfButtonsToHide);
    v.Public("quietWhileOpen", quietWhileOpen);
    v.Private("held", held_);
    v.Private("open", open_);
    v.Private("focus", focus_);
  }

 private:
  void UpdateGate(float dt);
  void UpdateKeys();
  void ShowRows();
  void ShowFocus();
  std::vector<UIButton*> Focusable() const;

  float held_ = 0;         // seconds the gate has been held
  bool open_ = false;
  int focus_ = -1;         // index into Focusable(), -1 before a key was used
  bool enterAtGate_ = false;  // Enter went down on the gate and is held
  bool enterReleased_ = false;  // and came up this frame
  float hintLeft_ = 0;
  bool waitBackUp_ = false;  // the quiet scripts wake once Escape is up
};

}  // namespace ss
