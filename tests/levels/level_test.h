// LevelTest<T>: the fixture of every level test. It opens the level's real scene,
// lets its scripts start, and reads the level's fields by name the way the
// automation does ("Class.field"), public and private alike.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/game_driver.h"
#include "platform/automation/targets.h"
#include "shell/services/ad_service.h"

namespace ss {

template <class T>
class LevelTest : public ::testing::Test {
 protected:
  // Loads the scene at once and runs its first frame, so that Start has run.
  void Open(const std::string& scene) {
    Load(scene);
    d.Step();
  }
  // Loads the scene without running a frame (a test that sets fields before Start).
  void Load(const std::string& scene) {
    AdService::ResetForNewRun();
    ASSERT_TRUE(d.LoadScene(scene)) << scene;
    level = d.Script<T>();
    ASSERT_NE(level, nullptr) << scene << " has no " << T::kTypeName;
  }
  // Steps until the level takes presses again (stop cleared).
  void WaitIdle(int maxFrames = 1200) {
    ASSERT_TRUE(d.StepUntil([&] { return !level->isStopped(); }, maxFrames));
  }
  // A field of the level by name, as the state dump shows it (object references as paths).
  nlohmann::json Field(const std::string& name) {
    nlohmann::json v;
    EXPECT_TRUE(ReadScriptField(std::string(T::kTypeName) + "." + name, &v)) << name;
    return v;
  }
  Vec3 Pos(const std::string& path) { return d.PositionOf(path); }
  // Drags the object at `from` to the point `to` and lets go.
  void DragAndRelease(const std::string& from, Vec3 to, int frames = 12) {
    d.Drag(Pos(from), to, frames);
    d.Release();
  }

  GameDriver d;
  T* level = nullptr;
};

}  // namespace ss
