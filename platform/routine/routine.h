// Timed routines: C++20 coroutines that wait in game time or real time and go on
// in a later frame.
//
//   Routine Foo::LoadLater() {
//     co_await WaitRealSeconds(1.f);
//     LoadScene("3.MapScene");
//   }
//   StartRoutine(this, LoadLater());
//
// A routine belongs to a component; it is dropped when that component's object is
// destroyed (the scene is replaced), so it never resumes into a dead script.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace ss {

class Component;

struct RoutineWait {
  enum Kind { None, GameTime, RealTime, Frames } kind = None;
  double until = 0;  // game or real time at which to go on, or frame number
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    long long waitFrame = -1;  // frame in which the wait began: never resume in that frame
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;
  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); h_ = o.h_; o.h_ = nullptr; }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }
  Handle handle() const { return h_; }
  Handle Release() { Handle h = h_; h_ = nullptr; return h; }

 private:
  void Reset() { if (h_) h_.destroy(); h_ = nullptr; }
  Handle h_;
};

// Awaitables.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
WaitAwaiter WaitSeconds(float seconds);      // game time
WaitAwaiter WaitRealSeconds(float seconds);  // real time, independent of time scale
WaitAwaiter WaitFrames(int frames = 1);

class RoutineScheduler {
 public:
  ~RoutineScheduler();
  // Runs the routine at once up to its first wait, like a coroutine started in a script.
  void Start(Component* owner, Routine routine);
  void ResumeDue(double gameTime, double realTime, long long frame);
  void StopAll(Component* owner);
  void Clear();
  size_t count() const { return entries_.size(); }
  long long frame = 0;  // current frame, for waits started now

 private:
  struct Entry {
    Ref<Component> owner;
    bool hasOwner;
    Routine::Handle h;
  };
  void Step(Entry& e);
  std::vector<Entry> entries_;
};

// On the engine's scheduler.
void StartRoutine(Component* owner, Routine routine);
// A one-line timed call: after `seconds` (game time, or real time) run fn.
void After(Component* owner, float seconds, std::function<void()> fn, bool realTime = false);

}  // namespace ss
