// The pour chain: hop, tilt, pour while the target fills, tip back, burst, leave.
#include "platform/routine/routine.h"
#include "shell/levels/level_controller.h"

namespace ss {

namespace {
// The object that holds the stream and the contents.
SceneObject* PartsOf(SceneObject* item, const PourRow& row) {
  // A negative index, or no item, hands the argument back, so callers still have to check for
  // null.
  if (!item || row.partsChild < 0) return item;
  return item->GetChild(row.partsChild);
}
}  // namespace

ParticleEffect* ChildEffect(SceneObject* item, const char* child) {
  if (!item || !child) return nullptr;
  SceneObject* c = item->Find(child);
  return c ? c->GetComponent<ParticleEffect>() : nullptr;
}

// This only builds the function; the tween starts when PourFlow calls it. A missing layer yields
// an empty handle, and the pour is then timed by pourTime.
std::function<TweenHandle()> Grows(Ref<SpriteView> layer) {
  return [layer] { return layer ? ScaleTo(layer->object(), 1.f, 2) : TweenHandle(nullptr); };
}

std::function<TweenHandle()> ComesIn(Ref<SpriteView> layer) {
  return [layer] { return layer ? ColorTo(layer, {1, 1, 1, 1}, 2) : TweenHandle(nullptr); };
}

void LevelController::Pour(SceneObject* item, const PourRow& row) {
  Ref<SceneObject> x = item;
  if (row.hopScale) ScaleTo(item, *row.hopScale, row.jumpTime);
  TweenHandle hop = row.hopStraight ? MoveTo(item, row.spot, row.jumpTime)
                                    : JumpTo(item, row.spot, row.jumpPower, row.jumps, row.jumpTime);
  // Here the pour waits for the tilt alone, not for the hop: with a tiltTime of 0.5 and a jumpTime
  // of 1 it starts halfway through the hop. To pour only after landing, tiltTime must be at least
  // jumpTime.
  if (row.tiltWhileHopping) {
    RotateTo(item, row.tilt, row.tiltTime).WhenDone([this, x, row] {
      if (!x) return;
      if (row.layerAfterHop) SetSortingLayer(x, row.layerAfterHop);
      if (row.afterHop) row.afterHop();
      PourFlow(x, row);
    });
    return;
  }
  hop.WhenDone([this, x, row] {
    if (!x) return;
    if (row.layerAfterHop) SetSortingLayer(x, row.layerAfterHop);
    if (row.afterHop) row.afterHop();
    RotateTo(x, row.tilt, row.tiltTime).WhenDone([this, x, row] { PourFlow(x, row); });
  });
}

void LevelController::PourDropped(PourRow row, std::function<void()> then) {
  SceneObject* item = TakeOutOfDrag();
  Cheer();
  // This replaces any done already in the row, so the level's continuation belongs in then. stop
  // is cleared first, which lets then set it again.
  row.done = [this, then] {
    stop = false;
    if (then) then();
  };
  Pour(item, row);
}

void LevelController::PourDropped(Ref<SceneObject>& field, PourRow row, std::function<void()> then) {
  // The address of the field is kept until the chain ends, so the field must outlive the pour. It
  // is emptied before then runs, so then sees the item as gone.
  Ref<SceneObject>* slot = &field;
  PourDropped(std::move(row), [slot, then] {
    *slot = nullptr;
    if (then) then();
  });
}

// Tipped: the stream, the sound, the contents emptying and the target filling.
void LevelController::PourFlow(Ref<SceneObject> x, const PourRow& row) {
  if (!x) return;
  SceneObject* parts = PartsOf(x, row);
  if (ParticleEffect* fx = ChildEffect(parts, row.stream)) {
    fx->Play();
    if (row.streamMove) LocalMoveTo(fx->object(), *row.streamMove, row.pourTime);
  }
  if (row.whilePouring) row.whilePouring();
  if (Sound() && row.loop) Sound()->PlayLoop(row.loop);
  if (Sound() && row.effect) Sound()->PlayEffect(row.effect);
  if (SceneObject* contents = row.contents && parts ? parts->Find(row.contents) : nullptr) {
    if (row.contentsScale) ScaleTo(contents, *row.contentsScale, row.pourTime);
    if (row.contentsMove) LocalMoveTo(contents, *row.contentsMove, row.pourTime);
  }
  TweenHandle fill = row.fillTarget ? row.fillTarget() : TweenHandle(nullptr);
  // This path goes directly to PourExit, skipping PourTipBack, so filled is not called and the
  // stream is not stopped. With pourTime 2 and tiltTime 0.5 the loop stops 2.5 s after the pour
  // starts.
  if (row.tipBackOnTime) {
    RotateTo(x, row.upright, row.tiltTime).WithDelay(row.pourTime).WhenDone([this, x, row] {
      if (row.stopLoop && Sound()) Sound()->StopLoop();
      PourExit(x, row);
    });
    return;
  }
  auto next = [this, x, row] { PourTipBack(x, row); };
  // A fill tween sets the length of the pour: if it takes 3 s and pourTime is 2, the contents
  // tweens run for 2 s but the tip back starts at 3.
  if (fill.get()) fill.WhenDone(next);
  else After(this, row.pourTime, next);
}

void LevelController::PourTipBack(Ref<SceneObject> x, const PourRow& row) {
  // The loop is stopped before the item is checked, so the sound ends even when the item no longer
  // exists.
  if (row.stopLoop && Sound()) Sound()->StopLoop();
  if (!x) return;
  if (row.filled) row.filled();
  if (row.stopStream)
    if (ParticleEffect* fx = ChildEffect(PartsOf(x, row), row.stream)) fx->Stop();
  if (!row.tipBack) {
    PourExit(x, row);
    return;
  }
  RotateTo(x, row.upright, row.tiltTime).WhenDone([this, x, row] { PourExit(x, row); });
}

// Upright again: the burst and the way out; done once it is on its way (or back).
void LevelController::PourExit(Ref<SceneObject> x, const PourRow& row) {
  auto burst = [this, x, row] {
    Vec3 where;
    // The position is read when the burst runs, so for Item it depends on the exit: the pouring
    // spot when leaving, the place it returned to after a trip back. Origin keeps the default
    // vector.
    if (row.burstAt == PourRow::BurstAt::Point) where = row.burstPoint;
    else if (row.burstAt == PourRow::BurstAt::Item && x) where = x->position();
    if (row.burstSound) Poof(row.burst, where);
    else if (row.burst) {
      row.burst->object()->SetPosition(where);
      row.burst->Play();
    }
  };
  auto finish = [row, burst] {
    if (!row.burstAsItGoesBack) burst();
    // The leaving tween is started only from here, so exits that do not wait for the item ignore
    // it. Without a tween, done runs at once.
    TweenHandle away = row.leaving ? row.leaving() : TweenHandle(nullptr);
    if (away.get()) away.WhenDone(row.done);
    else if (row.done) row.done();
  };
  if (!x) return;
  if (row.layerAtExit) SetSortingLayer(x, row.layerAtExit);
  const bool goesBack = row.exit == PourRow::Exit::JumpBack || row.exit == PourRow::Exit::MoveBack;
  if (goesBack && row.burstAsItGoesBack) burst();
  // Cases that return leave done to finish, after their tween. Cases that break burst first and
  // reach the done call below while the item may still be moving.
  switch (row.exit) {
    case PourRow::Exit::JumpBack:
      JumpTo(x, row.back, row.exitJumpPower, 1, row.exitTime).WhenDone(finish);
      return;
    case PourRow::Exit::MoveBack:
      MoveTo(x, row.back, row.exitTime).WhenDone(finish);
      return;
    case PourRow::Exit::LocalReturnThenDone:
      LocalMoveTo(x, row.localReturn, row.exitTime).WhenDone(finish);
      return;
    case PourRow::Exit::LeaveDown:
      burst();
      MoveYTo(x, row.exitY, row.exitTime);
      break;
    case PourRow::Exit::LocalReturn:
      burst();
      LocalMoveTo(x, row.localReturn, row.exitTime);
      break;
    case PourRow::Exit::Stay:
      burst();
      break;
  }
  if (row.done) row.done();
}

}  // namespace ss
