// Animator: named states made of keyframe tracks (local position, local rotation in
// Euler degrees, local scale, colour, sprite, active flag) on the object or on a child
// path below it. Play shows a state at once; a disabled animator freezes and resumes
// where it was when enabled again; the default state plays when the object is enabled.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace ss {

enum class AnimProperty { Position, Rotation, Scale, Color, Alpha, Sprite, Active };

struct AnimKey {
  float time = 0;
  float value[4] = {0, 0, 0, 0};
  std::string sprite;  // for Sprite tracks
};

struct AnimTrack {
  std::string path;  // "" = the animator's own object
  AnimProperty property = AnimProperty::Position;
  std::vector<AnimKey> keys;  // sorted by time
};

struct AnimState {
  float length = 1;
  bool loop = false;
  std::vector<AnimTrack> tracks;
};

using AnimStateTable = std::map<std::string, AnimState>;

class Animator : public Component {
  SS_COMPONENT(Animator)
 public:
  std::shared_ptr<const AnimStateTable> states = std::make_shared<AnimStateTable>();
  std::string defaultState;

  // Shows a state from its start; a state that is already playing goes on.
  void Play(const std::string& state);
  bool HasState(const std::string& state) const { return states->count(state) > 0; }
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }
  bool isFinished() const;  // a non-looping state has reached its end
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  void Advance(float dt);  // the engine's animator phase
  void OnEnable() override;
  void Dump(nlohmann::json& out) const override;

 private:
  void Apply();
  std::string current_;
  float time_ = 0;
  bool enabled_ = true;
};

}  // namespace ss
