// Tween engine: start values, easing, loops, completion, pause and restart.
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/widgets.h"

namespace ss {

// Animates transforms, fills and colours over time. The operations at the end build a Tween and
// pass it to Add, and the handle they return points at the stored tween, so modifiers chained to
// the call take effect before the next Advance. Advance takes each tween through its delay, Begin,
// Apply and its loops, then erases the finished ones in one sweep. Tweens sit behind unique_ptr so
// that their addresses survive growth of the vector, but a handle dangles once its tween is
// erased.
TweenHandle TweenEngine::Add(Tween t) {
  tweens_.push_back(std::make_unique<Tween>(std::move(t)));
  return TweenHandle(tweens_.back().get());
}

static bool TargetGone(const Tween& t) {
  // Tests only the reference that the kind uses; a fill or colour tween never sets object, so
  // testing that would drop it at once.
  switch (t.kind) {
    case TweenKind::Fill: return !t.fill;
    case TweenKind::Color: return !t.sprite;
    case TweenKind::TextColor: return !t.text;
    default: return !t.object;
  }
}

void TweenEngine::Begin(Tween& t) {
  // Stays true through loops and restarts, so the start value is read once and later plays return
  // to it.
  t.started = true;
  switch (t.kind) {
    case TweenKind::Move:
    case TweenKind::MoveX:
    case TweenKind::MoveY:
    case TweenKind::Jump: t.start = t.object->position(); break;
    case TweenKind::LocalMove:
    case TweenKind::LocalJump: t.start = t.object->localPosition(); break;
    case TweenKind::Rotate:
      // Both forms are kept: Shortest and WorldAxisAdd work from the quaternion, Beyond360 from
      // the Euler angles.
      t.startRotation = t.object->rotation();
      t.start = t.object->eulerAngles();
      break;
    case TweenKind::Scale: t.start = t.object->localScale(); break;
    case TweenKind::Fill: t.start = {t.fill->fillAmount(), 0, 0}; break;
    case TweenKind::Color: t.startColor = t.sprite->color; break;
    case TweenKind::TextColor: t.startColor = t.text->color; break;
  }
}

// One hop per jump: rises by the jump power and comes back down.
static float HopHeight(float p, int jumps) {
  // With 2 jumps, p = 0.25 gives s = 0.5, the top of the first hop with height 1; p = 0.5 gives s
  // = 1 and f = 0, the landing between hops. The max makes a count below 1 act as one hop.
  float s = p * static_cast<float>(std::max(1, jumps));
  float f = s - std::floor(s);
  if (p >= 1.f) f = 0;
  return 4.f * f * (1.f - f);
}

// start + (end - start) * 1 can miss end by a rounding step; the last frame writes end itself.
template <class V>
static V Mix(V a, V b, float e, bool last) {
  return last ? b : Lerp(a, b, e);
}

void TweenEngine::Apply(Tween& t, float p) {
  float e = EvaluateEase(t.ease, p);
  // Judged by p, not e, because an overshooting ease such as out-back passes 1 before the play is
  // over.
  const bool last = p >= 1.f;
  SceneObject* o = t.object;
  switch (t.kind) {
    case TweenKind::Move: o->SetPosition(Mix(t.start, t.end, e, last)); break;
    case TweenKind::MoveX: {
      // Reads the current position and changes one axis, so a MoveX and a MoveY tween can run on
      // the same object together.
      Vec3 cur = o->position();
      cur.x = Mix(t.start.x, t.end.x, e, last);
      o->SetPosition(cur);
      break;
    }
    case TweenKind::MoveY: {
      Vec3 cur = o->position();
      cur.y = Mix(t.start.y, t.end.y, e, last);
      o->SetPosition(cur);
      break;
    }
    case TweenKind::LocalMove: o->SetLocalPosition(Mix(t.start, t.end, e, last)); break;
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      // Hops run on the eased progress too, so each hop covers an even share of the way.
      Vec3 v = Lerp(t.start, t.end, e);
      // The clamp matters for eases that dip below 0: with one jump, e = -0.1 would give f = 0.9
      // and a height of 0.36 before the hop has begun.
      v.y += t.jumpPower * HopHeight(Clamp01(e), t.jumps);
      if (p >= 1.f) v = t.end;  // lands exactly
      if (t.kind == TweenKind::Jump) o->SetPosition(v);
      else o->SetLocalPosition(v);
      break;
    }
    case TweenKind::Rotate:
      switch (t.mode) {
        case RotateMode::Shortest:
          o->SetRotation(last ? Quat::FromEuler(t.end) : Quat::Slerp(t.startRotation, Quat::FromEuler(t.end), e));
          break;
        // Blends the angles themselves, so 0 to 720 makes two full turns and stands at 360 when e
        // is 0.5; a blend of quaternions would lose the turns.
        case RotateMode::Beyond360: o->SetEulerAngles(Mix(t.start, t.end, e, last)); break;
        // Here end is an amount to add, not a target: with 90 degrees and e = 0.5 the turn so far
        // is 45, composed with the start rotation.
        case RotateMode::WorldAxisAdd: o->SetRotation(Quat::FromEuler(t.end * e) * t.startRotation); break;
      }
      break;
    case TweenKind::Scale: o->SetLocalScale(Mix(t.start, t.end, e, last)); break;
    case TweenKind::Fill: t.fill->SetFillAmount(Mix(t.start.x, t.end.x, e, last)); break;
    case TweenKind::Color: t.sprite->color = Mix(t.startColor, t.endColor, e, last); break;
    case TweenKind::TextColor: t.text->color = Mix(t.startColor, t.endColor, e, last); break;
  }
}

void TweenEngine::Advance(float dt) {
  // Tweens created by callbacks during this pass start advancing next frame.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = *tweens_[i];
    if (t.finished) continue;
    // Comes before the pause check, so a paused tween whose target is gone is dropped too.
    if (TargetGone(t)) {
      t.finished = true;
      continue;
    }
    if (t.paused) continue;
    t.elapsed += dt;
    // The slack absorbs rounding in the summed steps, which could otherwise hold the start back by
    // a frame.
    if (t.elapsed < t.delay - kTimeSlack) continue;
    if (!t.started) Begin(t);
    // Within the slack elapsed can be just under delay, which would make the progress negative.
    const double run = std::max(0.0, t.elapsed - t.delay);
    // A delay of 0.2, a duration of 0.5 and elapsed 0.45 give run 0.25 and p 0.5. A zero duration,
    // or a run within the slack of the end, goes straight to 1 and so writes the end value.
    float p = t.duration > 0 && run < t.duration - kTimeSlack ? static_cast<float>(run / t.duration) : 1.f;
    Apply(t, p);
    if (p < 1.f) continue;
    ++t.played;
    // With loops = 3 the tween replays after plays 1 and 2 and ends after the third; 0 still gives
    // one play.
    if (t.loops < 0 || t.played < t.loops) {
      t.elapsed = t.delay;  // next play from the start value, no second delay
      continue;
    }
    // Set before the callback runs, so a RestartTweens call from inside it skips this tween.
    t.finished = true;
    if (t.whenDone) {
      auto fn = std::move(t.whenDone);  // the callback may add tweens
      // A callback that fails (a none reference) costs one logged error, not the frame.
      try {
        fn();
      } catch (const std::exception& ex) {
        LogError(std::string("Exception in a WhenDone callback: ") + ex.what());
      }
    }
  }
  // Erased only after the loop, as removing tweens during it would shift the indices still to be
  // visited.
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const std::unique_ptr<Tween>& t) { return t->finished; }),
                tweens_.end());
}

void TweenEngine::PauseTweens(SceneObject* object) {
  if (!object) return;
  for (auto& t : tweens_)
    if (!t->finished && t->affectsTransform() && t->object == object) t->paused = true;
}

void TweenEngine::RestartTweens(SceneObject* object) {
  if (!object) return;
  for (auto& t : tweens_) {
    if (t->finished || !t->affectsTransform() || t->object != object) continue;
    // A tween still in its delay has not read its start value, so there is nothing to go back to.
    if (t->started) Apply(*t, 0.f);  // back to the start value
    t->elapsed = 0;
    t->played = 0;
    t->paused = false;
  }
}

size_t TweenEngine::liveCount() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->finished; });
}

std::vector<const Tween*> TweenEngine::TweensOf(const SceneObject* object) const {
  std::vector<const Tween*> out;
  for (auto& t : tweens_)
    if (!t->finished && t->object == object) out.push_back(t.get());
  // The pointers are borrowed: Advance frees a tween in the sweep after it finishes, and Clear
  // frees them all.
  return out;
}

// ---------------------------------------------------------------- operations

static TweenHandle AddObjectTween(SceneObject* o, TweenKind kind, Vec3 end, float duration) {
  Tween t;
  t.kind = kind;
  t.object = o;
  t.end = end;
  t.duration = duration;
  // The empty handle ignores its modifiers, so a chained call on a null object does nothing, and
  // its WhenDone never runs.
  if (!o) return TweenHandle(nullptr);
  return engine().tweens.Add(std::move(t));
}

TweenHandle MoveTo(SceneObject* o, Vec3 end, float d) { return AddObjectTween(o, TweenKind::Move, end, d); }
TweenHandle MoveXTo(SceneObject* o, float x, float d) { return AddObjectTween(o, TweenKind::MoveX, {x, 0, 0}, d); }
TweenHandle MoveYTo(SceneObject* o, float y, float d) { return AddObjectTween(o, TweenKind::MoveY, {0, y, 0}, d); }
TweenHandle LocalMoveTo(SceneObject* o, Vec3 end, float d) { return AddObjectTween(o, TweenKind::LocalMove, end, d); }
// The factor is the scale to end at, not a multiplier: from 3 with f = 2 the object shrinks to 2.
TweenHandle ScaleTo(SceneObject* o, float f, float d) { return AddObjectTween(o, TweenKind::Scale, {f, f, f}, d); }
TweenHandle ScaleTo(SceneObject* o, Vec3 end, float d) { return AddObjectTween(o, TweenKind::Scale, end, d); }

TweenHandle RotateTo(SceneObject* o, Vec3 end, float d, RotateMode mode) {
  TweenHandle h = AddObjectTween(o, TweenKind::Rotate, end, d);
  // Setting the mode after Add is early enough, since it is first read when Advance applies the
  // tween.
  if (h.get()) h.get()->mode = mode;
  return h;
}

static TweenHandle AddJump(SceneObject* o, TweenKind kind, Vec3 end, float power, int jumps, float d) {
  TweenHandle h = AddObjectTween(o, kind, end, d);
  if (h.get()) {
    h.get()->jumpPower = power;
    h.get()->jumps = jumps;
  }
  return h;
}

TweenHandle JumpTo(SceneObject* o, Vec3 end, float power, int jumps, float d) {
  return AddJump(o, TweenKind::Jump, end, power, jumps, d);
}
TweenHandle LocalJumpTo(SceneObject* o, Vec3 end, float power, int jumps, float d) {
  return AddJump(o, TweenKind::LocalJump, end, power, jumps, d);
}

TweenHandle FillTo(FillImage* image, float endFill, float d) {
  if (!image) return TweenHandle(nullptr);
  Tween t;
  t.kind = TweenKind::Fill;
  t.fill = image;
  // The fill amount travels in x, where Begin puts the start value as well.
  t.end = {endFill, 0, 0};
  t.duration = d;
  return engine().tweens.Add(std::move(t));
}

TweenHandle ColorTo(SpriteView* sprite, Color end, float d) {
  if (!sprite) return TweenHandle(nullptr);
  Tween t;
  t.kind = TweenKind::Color;
  t.sprite = sprite;
  t.endColor = end;
  t.duration = d;
  return engine().tweens.Add(std::move(t));
}

TweenHandle ColorTo(UIText* text, Color end, float d) {
  if (!text) return TweenHandle(nullptr);
  Tween t;
  // The kind must match the reference set below, because TargetGone, Begin and Apply choose the
  // target by kind.
  t.kind = TweenKind::TextColor;
  t.text = text;
  t.endColor = end;
  t.duration = d;
  return engine().tweens.Add(std::move(t));
}

void PauseTweens(SceneObject* o) { engine().tweens.PauseTweens(o); }
void RestartTweens(SceneObject* o) { engine().tweens.RestartTweens(o); }

}  // namespace ss
