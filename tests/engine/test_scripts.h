// Test-only scripts and the common set-up of the engine suite. The scripts write
// what the engine calls on them into one journal, so frame-order tests can read the
// order back; FieldProbe has one field of every kind the scene loader binds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/box_collider.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "app/game_driver.h"

namespace ss::enginetest {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

inline size_t IndexOf(const std::string& entry) {
  auto& j = Journal();
  for (size_t i = 0; i < j.size(); ++i)
    if (j[i] == entry) return i;
  return SIZE_MAX;
}

inline int CountOf(const std::string& entry) {
  int n = 0;
  for (auto& e : Journal()) n += e == entry;
  return n;
}

// Journals Awake, Start and Update, and counts the GUI passes of the last frame.
class Recorder : public Behaviour {
  SS_SCRIPT(Recorder)
 public:
  std::string label = "R";
  int guiPasses = 0;
  bool sawDown = false, sawUp = false, sawHeld = false;
  std::function<void(Recorder&)> onUpdate;  // set by a test for one-off actions

  void Awake() override { Journal().push_back(label + ".Awake"); }
  void Start() override { Journal().push_back(label + ".Start"); }
  void Update() override {
    Journal().push_back(label + ".Update");
    guiPasses = 0;
    sawDown = engine().input.GetMouseButtonDown();
    sawUp = engine().input.GetMouseButtonUp();
    sawHeld = engine().input.GetMouseButton();
    if (onUpdate) onUpdate(*this);
  }
  void OnGUI() override { ++guiPasses; }
  void Fields(FieldVisitor& v) override { v.Public("label", label); }
};

// One public field of every kind a scene can bind, and one private field.
class FieldProbe : public Behaviour {
  SS_SCRIPT(FieldProbe)
 public:
  Ref<SceneObject> target;
  Ref<SpriteView> view;
  Ref<BoxCollider> box;
  std::vector<Ref<SceneObject>> items;
  std::vector<Ref<SpriteView>> views;
  std::vector<float> numbers;
  float speed = 0;
  int count = 0;
  bool flag = false;
  std::string label;
  Vec3 point;
  Color tint;
  Sprite picture;
  SoundClipRef clip;
  AnimationClip anim;

  void Fields(FieldVisitor& v) override {
    v.Public("target", target);
    v.Public("view", view);
    v.Public("box", box);
    v.Public("items", items);
    v.Public("views", views);
    v.Public("numbers", numbers);
    v.Public("speed", speed);
    v.Public("count", count);
    v.Public("flag", flag);
    v.Public("label", label);
    v.Public("point", point);
    v.Public("tint", tint);
    v.Public("picture", picture);
    v.Public("clip", clip);
    v.Public("anim", anim);
    v.Private("secret", secret);
  }

 private:
  int secret = 7;
};

inline std::filesystem::path FixtureAssets() {
  return std::filesystem::path(SUGARSPOON_TEST_FIXTURES) / "assets";
}

// A fresh engine with the test scripts registered and the fixture assets as its
// assets folder (scenes, sprites, sounds and particle presets of tests/fixtures).
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    engine().scripts.Register<Recorder>();
    engine().scripts.Register<FieldProbe>();
    engine().assets.SetRoot(FixtureAssets());
    std::string error;
    EXPECT_TRUE(engine().LoadSceneList(&error)) << error;
    Journal().clear();
  }

  SceneObject* Make(const std::string& name, Vec3 position = {}, SceneObject* parent = nullptr) {
    SceneObject* o = engine().world.Create(name, 1, parent);
    o->SetPosition(position);
    return o;
  }
  // Steps until `seconds` of game time have passed (fixed steps of 1/60 s).
  void Seconds(float seconds) { d.StepSeconds(seconds); }

  GameDriver d;
};

}  // namespace ss::enginetest
