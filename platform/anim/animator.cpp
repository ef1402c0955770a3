// Keyframe sampling of animator states.
#include "platform/anim/animator.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace ss {

// Plays keyframed states on an object and its children. Play picks a state and rewinds time_,
// Advance moves time_ on, and both finish in Apply, which samples each track at time_ and writes
// the result to the object its path finds. current_ and time_ hold the whole playback position, so
// a disabled animator resumes simply because Advance leaves them alone.
void Animator::Play(const std::string& state) {
  if (!HasState(state)) {
    LogError("Animator on " + object()->Path() + ": no state \"" + state + "\"");
    return;
  }
  if (state == current_ && !isFinished()) return;  // already playing: it goes on, as engines do
  current_ = state;
  time_ = 0;
  Apply();
}

// A state missing from the table counts as finished, while a looping one never does.
bool Animator::isFinished() const {
  auto it = states->find(current_);
  if (it == states->end()) return true;
  return !it->second.loop && time_ >= it->second.length;
}

void Animator::OnEnable() {
  if (!defaultState.empty() && HasState(defaultState)) Play(defaultState);
}

void Animator::Advance(float dt) {
  if (!enabled_ || current_.empty()) return;
  auto it = states->find(current_);
  if (it == states->end()) return;
  const AnimState& st = it->second;
  if (!st.loop && time_ >= st.length) return;  // holds its last pose
  time_ += dt;
  // Whole lengths are taken off so the overshoot carries over: with length 1, 0.9 plus 0.3 becomes
  // 0.2. The length check keeps a zero-length loop from spinning here forever; it is clamped below
  // instead.
  if (st.loop && st.length > 0) {
    while (time_ >= st.length) time_ -= st.length;
  } else if (time_ > st.length) {
    time_ = st.length;
  }
  Apply();
}

// Times before the first key or after the last hold that key's value. A track without keys leaves
// out and *sprite as the caller set them.
static void Sample(const AnimTrack& tr, float t, float out[4], const std::string** sprite) {
  const auto& k = tr.keys;
  if (k.empty()) return;
  if (t <= k.front().time || k.size() == 1) {
    std::copy(k.front().value, k.front().value + 4, out);
    *sprite = &k.front().sprite;
    return;
  }
  for (size_t i = 1; i < k.size(); ++i) {
    if (t < k[i].time) {
      const AnimKey &a = k[i - 1], &b = k[i];
      // With keys at 1 and 3, time 1.5 gives u = 0.25, so 10 to 20 yields 12.5. The floor bounds
      // the divisor when keys nearly coincide.
      float u = (t - a.time) / std::max(1e-6f, b.time - a.time);
      for (int j = 0; j < 4; ++j) out[j] = a.value[j] + (b.value[j] - a.value[j]) * u;
      *sprite = &a.sprite;  // sprites and flags step, they do not blend
      // Undoes the blend, so the flag flips at the next key and not halfway towards it.
      if (tr.property == AnimProperty::Active) out[0] = a.value[0];
      return;
    }
  }
  std::copy(k.back().value, k.back().value + 4, out);
  *sprite = &k.back().sprite;
}

void Animator::Apply() {
  auto it = states->find(current_);
  if (it == states->end()) return;
  for (const AnimTrack& tr : it->second.tracks) {
    SceneObject* target = tr.path.empty() ? object() : object()->FindPath(tr.path);
    if (!target) continue;
    float v[4] = {0, 0, 0, 0};
    const std::string* sprite = nullptr;
    Sample(tr, time_, v, &sprite);
    switch (tr.property) {
      case AnimProperty::Position: target->SetLocalPosition({v[0], v[1], v[2]}); break;
      case AnimProperty::Rotation: target->SetLocalEulerAngles({v[0], v[1], v[2]}); break;
      case AnimProperty::Scale: target->SetLocalScale({v[0], v[1], v[2]}); break;
      case AnimProperty::Color:
      case AnimProperty::Alpha: {
        // An alpha track carries its value in v[0] and leaves the other channels as they are.
        auto apply = [&](Color& c) {
          if (tr.property == AnimProperty::Color) c = {v[0], v[1], v[2], v[3]};
          else c.a = v[0];
        };
        if (auto* s = target->GetComponent<SpriteView>()) apply(s->color);
        if (auto* f = target->GetComponent<FillImage>()) apply(f->color);
        if (auto* t = target->GetComponent<UIText>()) apply(t->color);
        break;
      }
      case AnimProperty::Sprite:
        if (auto* s = target->GetComponent<SpriteView>(); s && sprite) s->sprite.image = *sprite;
        break;
      case AnimProperty::Active: target->SetActive(v[0] > 0.5f); break;
    }
  }
}

void Animator::Dump(nlohmann::json& out) const {
  out["animator"] = {{"state", current_}, {"time", time_}, {"enabled", enabled_}};
}

}  // namespace ss
