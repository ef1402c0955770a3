// Behaviour: the base of the game's scripts. Awake runs when the script's object
// first becomes live and active; Start once before its first Update; Update every
// frame while it is enabled and its object is active; OnGUI on every GUI pass.
// Fields lists the script's fields once: public ones are bound from the scene file,
// private ones are only read (the state dump).
#pragma once

#include "platform/scene/component.h"

namespace ss {

class FieldVisitor;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  // A copy (SceneObject copies) is a new script: it wakes and starts on its own.
  Behaviour(const Behaviour& o) : Component(o), enabled(o.enabled) {}
  bool enabled = true;
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnGUI() {}
  virtual void OnDestroy() {}
  virtual void Fields(FieldVisitor& v) { (void)v; }
  // Scripts override OnEnabled, not OnEnable: the first enable also wakes the script.
  virtual void OnEnabled() {}
  // Once for each script of a scene just loaded, active or not, before any wakes:
  // for asking ahead for what it will need when it shows (the pictures of a scene it
  // opens), since a script that starts only when its object appears may be used at once.
  virtual void SceneLoaded() {}
  // Whether Update goes on while the game is paused (the ads, which live outside the game).
  virtual bool RunsWhilePaused() const { return false; }
  void OnEnable() final;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class Engine;
  bool awoken_ = false;
  bool started_ = false;
};

}  // namespace ss

#define SS_SCRIPT(T) SS_COMPONENT(T)
