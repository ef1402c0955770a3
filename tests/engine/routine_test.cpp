// Timed routines: game-time and real-time waits, always resumed in a later frame,
// and dropped with the object that owns them.
#include <cmath>

#include "platform/routine/routine.h"
#include "test_scripts.h"

namespace ss::enginetest {
namespace {

// Sets a flag when the coroutine frame is destroyed, so a test can see it freed.
struct FrameGuard {
  bool* freed;
  ~FrameGuard() { *freed = true; }
};

Routine WaitThenMark(float seconds, bool realTime, std::vector<long long>* resumedAt, bool* freed) {
  // A local of the coroutine lives in its frame, so the flag is set both when the routine runs to
  // its end and when it is dropped in the middle of a wait.
  FrameGuard guard{freed};
  if (realTime) co_await WaitRealSeconds(seconds);
  else co_await WaitSeconds(seconds);
  resumedAt->push_back(engine().clock.frameCount);
}

Routine TwoWaits(std::vector<std::string>* steps) {
  steps->push_back("begin");
  co_await WaitSeconds(0.25f);
  steps->push_back("middle");
  co_await WaitRealSeconds(0.25f);
  steps->push_back("end");
}

Routine Throws() {
  co_await WaitSeconds(0.1f);
  // An unset Ref throws when used, and it is used after the wait, so the exception comes up while
  // the engine resumes the routine and not inside StartRoutine.
  Ref<SceneObject> none;
  none->SetActive(true);
}

class RoutineTest : public EngineTest {
 protected:
  Component* Owner(const std::string& name = "Owner") {
    SceneObject* o = Make(name);
    return o->AddComponent<Recorder>();
  }
  std::vector<long long> resumed;
  bool freed = false;
};

TEST_F(RoutineTest, GameTimeWaitStopsWithTheClockRealTimeWaitDoesNot) {
  Component* owner = Owner();
  std::vector<long long> real;
  bool realFreed = false;
  StartRoutine(owner, WaitThenMark(0.5f, false, &resumed, &freed));
  StartRoutine(owner, WaitThenMark(0.5f, true, &real, &realFreed));
  engine().clock.timeScale = 0;
  Seconds(2.f);
  EXPECT_TRUE(resumed.empty()) << "time scale 0 holds game-time waits";
  ASSERT_EQ(real.size(), 1u);
  // 0.5 s at 60 frames a second is 30 frames; the tolerance of one allows for rounding in the
  // summed steps.
  EXPECT_NEAR(static_cast<double>(real[0]), 30, 1);
  engine().clock.timeScale = 1;
  long long now = engine().clock.frameCount;
  Seconds(0.6f);
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_NEAR(static_cast<double>(resumed[0] - now), 30, 1);
  EXPECT_TRUE(freed);
  EXPECT_EQ(engine().routines.count(), 0u);
}

// A wait of d seconds, game time or real time, ends on its frame round(d * 60), also
// where the float that holds d lies a hair above the frames that add up to it
// (4.0166667 s, 241 frames; 8.0333333 s, 482), and at any time of the run.
TEST_F(RoutineTest, AWaitOfDSecondsEndsOnFrameRoundDTimesSixty) {
  Component* owner = Owner();
  d.Step(37);  // not at the start of the run
  for (float seconds : {0.05f, 0.3f, 1.f, 2.5f, 4.0166667f, 8.0333333f}) {
    for (bool realTime : {false, true}) {
      SCOPED_TRACE(::testing::Message() << seconds << " s of " << (realTime ? "real" : "game") << " time");
      resumed.clear();
      const long long from = engine().clock.frameCount;
      StartRoutine(owner, WaitThenMark(seconds, realTime, &resumed, &freed));
      d.Step(static_cast<int>(std::lround(seconds * 60)) + 2);
      ASSERT_EQ(resumed.size(), 1u);
      EXPECT_EQ(resumed[0] - from, std::lround(seconds * 60));
    }
  }
}

TEST_F(RoutineTest, WaitsCountTheirOwnClock) {
  Component* owner = Owner();
  std::vector<std::string> steps;
  StartRoutine(owner, TwoWaits(&steps));
  EXPECT_EQ(steps, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
  // Game time runs at double speed, real time at normal speed: 0.25 s of game time
  // pass in 8 frames, 0.25 s of real time need 15 more.
  auto frames = [](int n) {
    for (int i = 0; i < n; ++i) engine().Frame({}, 2 * GameDriver::kStep, GameDriver::kStep);
  };
  // Seven frames give 7 * 2/60 = 0.233 s of game time, just short of 0.25; the eighth gives 0.267.
  frames(7);
  EXPECT_EQ(steps.size(), 1u);
  frames(1);
  EXPECT_EQ(steps.size(), 2u);
  // 13 frames are 0.217 s of real time, while at the doubled speed 8 would have been enough. The
  // three after them make 16, one more than the 15 needed, so rounding cannot decide the result.
  frames(13);
  EXPECT_EQ(steps.size(), 2u) << "the real-time wait is not sped up";
  frames(3);
  EXPECT_EQ(steps, (std::vector<std::string>{"begin", "middle", "end"}));
}

TEST_F(RoutineTest, AZeroWaitStartedInAnUpdateResumesInTheNextFrame) {
  SceneObject* o = Make("Owner");
  auto* r = o->AddComponent<Recorder>();
  engine().world.GoLive(o);
  long long startedIn = -1;
  r->onUpdate = [&](Recorder& self) {
    // The hook runs in every update; without this check the second step would start two more
    // routines.
    if (startedIn >= 0) return;
    startedIn = engine().clock.frameCount;
    StartRoutine(&self, WaitThenMark(0.f, false, &resumed, &freed));
    StartRoutine(&self, WaitThenMark(0.f, true, &resumed, &freed));
  };
  d.Step();
  EXPECT_TRUE(resumed.empty()) << "never in the frame the wait began";
  d.Step();
  EXPECT_EQ(resumed, (std::vector<long long>{startedIn + 1, startedIn + 1}));
}

TEST_F(RoutineTest, DroppedWhenTheOwnerIsDestroyed) {
  Component* owner = Owner();
  StartRoutine(owner, WaitThenMark(0.2f, false, &resumed, &freed));
  bool afterFreed = false;
  std::vector<long long> afterRan;
  StartRoutine(Owner("Other"), WaitThenMark(0.2f, false, &afterRan, &afterFreed));
  // Half of the 0.2 s wait, so both routines are still waiting when one owner is destroyed.
  Seconds(0.1f);
  engine().world.Destroy(owner->object());
  Seconds(0.5f);
  EXPECT_TRUE(resumed.empty());
  EXPECT_TRUE(freed) << "the routine's frame is freed, not leaked";
  EXPECT_EQ(afterRan.size(), 1u) << "other owners' routines go on";
  EXPECT_EQ(engine().routines.count(), 0u);
  EXPECT_EQ(d.errorCount(), 0u);
}

TEST_F(RoutineTest, AfterRunsOnceAndAnExceptionIsLogged) {
  Component* owner = Owner();
  int calls = 0;
  After(owner, 0.3f, [&] { ++calls; });
  StartRoutine(owner, Throws());
  // Throws fails at 0.1 s and After is due at 0.3 s, so at 0.2 s there is one error and no call
  // yet. The call still comes by 0.4 s: a failed routine does not take the owner's others with it.
  Seconds(0.2f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(d.errorCount(), 1u);
  Seconds(0.2f);
  EXPECT_EQ(calls, 1);
  Seconds(1.f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ss::enginetest
