// Routine scheduling: resume each routine in the first frame after its wait is over.
#include "platform/routine/routine.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/scene/component.h"

namespace ss {

// Runs coroutines in slices. A co_await stores its wait and the current frame in the promise;
// Start runs a routine to its first wait and keeps it in entries_ if unfinished, and ResumeDue
// resumes those whose wait is over. The scheduler owns the handles it keeps and destroys them when
// a routine ends, its owner is gone, or it is stopped or cleared.
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  h.promise().wait = wait;
  h.promise().waitFrame = engine().routines.frame;
}

WaitAwaiter WaitSeconds(float s) { return {{RoutineWait::GameTime, engine().clock.time + s}}; }
WaitAwaiter WaitRealSeconds(float s) { return {{RoutineWait::RealTime, engine().clock.realTime + s}}; }
// WaitFrames(2) in frame 10 goes on in frame 12; zero still waits for frame 11, because ResumeDue
// skips the frame the wait began in.
WaitAwaiter WaitFrames(int n) {
  return {{RoutineWait::Frames, static_cast<double>(engine().routines.frame + n)}};
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

// An exception is logged here and goes no further; the routine has then reached its end, so the
// caller's done() check frees it.
void RoutineScheduler::Step(Entry& e) {
  e.h.resume();
  if (e.h.promise().error) {
    auto err = e.h.promise().error;
    e.h.promise().error = nullptr;
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& ex) {
      LogError(std::string("Exception in a timed routine: ") + ex.what());
    } catch (...) {
      LogError("Exception in a timed routine");
    }
  }
}

void RoutineScheduler::Start(Component* owner, Routine routine) {
  // Release hands the handle over, or the Routine's destructor would destroy it on return.
  // hasOwner tells a routine without an owner from one whose owner has died.
  Entry e{Ref<Component>(owner), owner != nullptr, routine.Release()};
  if (!e.h) return;
  Step(e);
  if (e.h.done()) {
    e.h.destroy();
    return;
  }
  entries_.push_back(e);
}

void RoutineScheduler::ResumeDue(double gameTime, double realTime, long long frameNow) {
  const size_t n = entries_.size();  // routines started while resuming wait for next frame
  for (size_t i = 0; i < n; ++i) {
    // A copy, because the resumed routine may start others and make entries_ reallocate.
    Entry e = entries_[i];
    if (!e.h) continue;
    if (e.hasOwner && !e.owner) {
      e.h.destroy();
      entries_[i].h = nullptr;
      continue;
    }
    auto& p = e.h.promise();
    if (p.waitFrame >= frameNow) continue;
    bool due = true;
    switch (p.wait.kind) {
      case RoutineWait::GameTime: due = gameTime >= p.wait.until - kTimeSlack; break;
      case RoutineWait::RealTime: due = realTime >= p.wait.until - kTimeSlack; break;
      case RoutineWait::Frames: due = static_cast<double>(frameNow) >= p.wait.until; break;
      case RoutineWait::None: break;
    }
    if (!due) continue;
    Step(e);
    if (e.h.done()) {
      e.h.destroy();
      entries_[i].h = nullptr;
    }
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.h; }),
                 entries_.end());
}

void RoutineScheduler::StopAll(Component* owner) {
  for (auto& e : entries_)
    if (e.h && e.hasOwner && e.owner.get() == owner) {
      e.h.destroy();
      // Nulled, not erased, so indices stay good if ResumeDue is looping; it removes the empty
      // entries at its end.
      e.h = nullptr;
    }
}

void RoutineScheduler::Clear() {
  for (auto& e : entries_)
    if (e.h) e.h.destroy();
  entries_.clear();
}

void StartRoutine(Component* owner, Routine routine) { engine().routines.Start(owner, std::move(routine)); }

// Parameters are taken by value so that they live in the coroutine across the wait.
static Routine AfterRoutine(float seconds, std::function<void()> fn, bool realTime) {
  if (realTime) co_await WaitRealSeconds(seconds);
  else co_await WaitSeconds(seconds);
  fn();
}

void After(Component* owner, float seconds, std::function<void()> fn, bool realTime) {
  StartRoutine(owner, AfterRoutine(seconds, std::move(fn), realTime));
}

}  // namespace ss
