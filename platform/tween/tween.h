// The tween engine: timed animation of position, rotation, scale, fill and colour.
//
//   MoveTo(bowl, {0, 1, 0}, 1.f).WithDelay(0.5f).WithEase(Ease::OutBack).WhenDone([] { ... });
//
// Rules kept here (the levels rely on every one of them):
// - a tween starts after its delay and reads its start value at that moment; a tween
//   of d seconds ends on the frame at which its time covers d (under --fixed-step,
//   frame round(d * 60) of its play);
// - out-quadratic easing unless WithEase says otherwise;
// - WithLoops(n): n plays in total, -1 forever; each play restarts from the start value;
// - WhenDone runs once after the last play, never for a forever loop, never while paused;
// - each tween writes only what it animates; tweens advance in creation order, so
//   the later one wins when two write the same value;
// - PauseTweens / RestartTweens act on the move, rotate, scale and jump tweens of an
//   object (not on colour or fill); restart waits out the delay again;
// - tweens whose object no longer exists are dropped without a word.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/tween/easing.h"

namespace ss {

class SceneObject;
class FillImage;
class SpriteView;
class UIText;

enum class RotateMode { Shortest, Beyond360, WorldAxisAdd };

enum class TweenKind { Move, MoveX, MoveY, LocalMove, Rotate, Scale, Jump, LocalJump, Fill, Color, TextColor };

struct Tween {
  TweenKind kind = TweenKind::Move;
  Ref<SceneObject> object;
  Ref<FillImage> fill;
  Ref<SpriteView> sprite;
  Ref<UIText> text;
  Vec3 start, end;
  Quat startRotation;
  Color startColor, endColor;
  RotateMode mode = RotateMode::Shortest;
  float jumpPower = 0;
  int jumps = 1;
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  int played = 0;
  std::function<void()> whenDone;
  // Time since the play began, delay included. Summed in double: 60 single-precision
  // steps of 1/60 s fall short of 1 s, and a tween would end a frame late.
  double elapsed = 0;
  bool started = false;
  bool paused = false;
  bool finished = false;
  bool affectsTransform() const { return kind != TweenKind::Fill && kind != TweenKind::Color && kind != TweenKind::TextColor; }
};

// Returned by every tween operation; the modifiers apply to the tween just created.
class TweenHandle {
 public:
  explicit TweenHandle(Tween* t) : t_(t) {}
  TweenHandle& WithDelay(float seconds) { if (t_) t_->delay = seconds; return *this; }
  TweenHandle& WithEase(Ease e) { if (t_) t_->ease = e; return *this; }
  TweenHandle& WithLoops(int n) { if (t_) t_->loops = n; return *this; }
  TweenHandle& WhenDone(std::function<void()> fn) { if (t_) t_->whenDone = std::move(fn); return *this; }
  Tween* get() const { return t_; }

 private:
  Tween* t_;
};

class TweenEngine {
 public:
  TweenHandle Add(Tween t);
  void Advance(float dt);
  void PauseTweens(SceneObject* object);
  void RestartTweens(SceneObject* object);
  void Clear() { tweens_.clear(); }
  size_t liveCount() const;
  // Live tweens of an object (all kinds), for tests and the state dump.
  std::vector<const Tween*> TweensOf(const SceneObject* object) const;

 private:
  void Begin(Tween& t);
  void Apply(Tween& t, float progress);
  std::vector<std::unique_ptr<Tween>> tweens_;
};

// The operations, on the engine's tween engine.
TweenHandle MoveTo(SceneObject* object, Vec3 end, float duration);
TweenHandle MoveXTo(SceneObject* object, float endX, float duration);
TweenHandle MoveYTo(SceneObject* object, float endY, float duration);
TweenHandle LocalMoveTo(SceneObject* object, Vec3 end, float duration);
TweenHandle RotateTo(SceneObject* object, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Shortest);
TweenHandle ScaleTo(SceneObject* object, float factor, float duration);
TweenHandle ScaleTo(SceneObject* object, Vec3 end, float duration);
TweenHandle JumpTo(SceneObject* object, Vec3 end, float jumpPower, int jumps, float duration);
TweenHandle LocalJumpTo(SceneObject* object, Vec3 end, float jumpPower, int jumps, float duration);
TweenHandle FillTo(FillImage* image, float endFill, float duration);
TweenHandle ColorTo(SpriteView* sprite, Color end, float duration);
TweenHandle ColorTo(UIText* text, Color end, float duration);
void PauseTweens(SceneObject* object);
void RestartTweens(SceneObject* object);

}  // namespace ss
