// The tween operations and modifiers, checked against the numbers the levels rely
// on: start values, default easing, jumps, loops, completion, pause and restart.
#include <cmath>

#include "platform/render/sprite_view.h"
#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"
#include "test_scripts.h"

namespace ss::enginetest {
namespace {

constexpr float kFrame = GameDriver::kStep;

// The direction the object's x axis points to in the xy plane, degrees in [0, 360).
float HeadingZ(const SceneObject* o) {
  // Turns the unit x vector and measures it with atan2, which gives -180 to 180. Negative angles
  // are moved up by a full turn, so -90 reads as 270.
  Vec3 x = o->rotation().Rotate({1, 0, 0});
  float a = std::atan2(x.y, x.x) * kRadToDeg;
  return a < 0 ? a + 360.f : a;
}

// Smallest difference between two headings.
float AngleGap(float a, float b) {
  // Headings wrap round, so 359.5 and 0.5 are 1 degree apart, not 359: the plain difference is
  // compared with what is left of the full circle.
  float d = std::fmod(std::fabs(a - b), 360.f);
  return std::min(d, 360.f - d);
}

void ExpectVecNear(Vec3 a, Vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class TweenTest : public EngineTest {};

TEST_F(TweenTest, StartValueIsReadWhenTheDelayIsOver) {
  SceneObject* o = Make("Bowl", {0, 0, 0});
  MoveTo(o, {10, 0, 0}, 1.f).WithDelay(0.5f).WithEase(Ease::Linear);
  Seconds(0.25f);
  EXPECT_EQ(o->position(), Vec3(0, 0, 0)) << "nothing is written during the delay";
  o->SetPosition({4, 2, 0});  // something else moves the bowl meanwhile
  Seconds(0.75f);             // 0.5 s into the move
  // At 1.0 s the move is half done, and halfway from (4, 2, 0) to (10, 0, 0) is (7, 1, 0). A start
  // value read when the tween was created would give (5, 0, 0).
  ExpectVecNear(o->position(), {7, 1, 0}, 0.05f);
  Seconds(0.6f);
  EXPECT_EQ(o->position(), Vec3(10, 0, 0));
}

TEST_F(TweenTest, DefaultEaseIsOutQuadratic) {
  SceneObject* o = Make("Bowl");
  MoveTo(o, {8, 0, 0}, 1.f);
  Seconds(0.5f);
  // No WithEase is given, so this pins the default. A linear move would be at 4 here.
  EXPECT_NEAR(o->position().x, 6.f, 0.02f);  // 8 * (1 - (1 - 0.5)^2)
  Seconds(0.25f);
  // A quarter of the time is left, and 0.25 squared is 0.0625, so x is 7.5.
  EXPECT_NEAR(o->position().x, 8.f * (1 - 0.0625f), 0.02f);
}

TEST_F(TweenTest, EveryPositionTweenEndsExactlyOnItsEnd) {
  // Awkward numbers, so that start + (end - start) * 1 would not round back to end.
  const Vec3 start{0.1f, 0.3f, -0.2f}, end{0.7f, -2.3f, 1.9f};
  // The single-axis moves expect the other two coordinates to keep the start value exactly.
  // Objects are made without a parent, so local and world positions are the same and one expected
  // value serves both kinds of move.
  struct Case {
    const char* name;
    std::function<void(SceneObject*)> run;
    Vec3 expected;
  } cases[] = {
      {"MoveTo", [&](SceneObject* o) { MoveTo(o, end, 0.5f); }, end},
      {"LocalMoveTo", [&](SceneObject* o) { LocalMoveTo(o, end, 0.5f); }, end},
      {"MoveXTo", [&](SceneObject* o) { MoveXTo(o, end.x, 0.5f); }, {end.x, start.y, start.z}},
      {"MoveYTo", [&](SceneObject* o) { MoveYTo(o, end.y, 0.5f); }, {start.x, end.y, start.z}},
      {"JumpTo", [&](SceneObject* o) { JumpTo(o, end, 1.3f, 3, 0.5f); }, end},
      {"LocalJumpTo", [&](SceneObject* o) { LocalJumpTo(o, end, 1.3f, 2, 0.5f); }, end},
      {"MoveTo out-back", [&](SceneObject* o) { MoveTo(o, end, 0.5f).WithEase(Ease::OutBack); }, end},
  };
  for (auto& c : cases) {
    SceneObject* o = Make(c.name, start);
    c.run(o);
    // A little longer than the tween, so the last frame has surely been played. Out-back is past
    // its end for part of the way and still has to finish on it.
    Seconds(0.6f);
    EXPECT_EQ(o->position(), c.expected) << c.name;
  }
}

TEST_F(TweenTest, JumpRisesByThePowerOncePerHopAndLandsExactly) {
  struct Case {
    Vec3 start, end;
    float power;
    int jumps;
  } cases[] = {
      {{0, 0, 0}, {3, 0, 0}, 1.5f, 2},
      {{-1, 1, 0}, {2, -1, 0.5f}, 0.8f, 1},
      {{0.3f, -0.7f, 0}, {-2.1f, 0.4f, 0}, 2.f, 3},
  };
  for (auto& c : cases) {
    SceneObject* o = Make("Jumper", c.start);
    int done = 0;
    // Linear easing makes progress equal to elapsed time, so the loop below can work out the
    // straight path from the frame number alone.
    JumpTo(o, c.end, c.power, c.jumps, 1.f).WithEase(Ease::Linear).WhenDone([&] { ++done; });
    // Height above the straight path, per hop.
    std::vector<float> peak(c.jumps, -1e9f);
    // Three hops have four boundaries, take-off and landing included, hence one more slot than
    // there are jumps.
    std::vector<float> lowest(c.jumps + 1, 1e9f);  // near each hop boundary
    for (int f = 1; f <= 60; ++f) {
      d.Step();
      float t = std::min(1.f, f * kFrame);
      // The straight line is taken away first, so a path that climbs or falls, as from y 1 to y
      // -1, does not count as part of the hop.
      float above = o->position().y - Lerp(c.start.y, c.end.y, t);
      // At t = 1 the product equals the number of jumps, one past the last index, so it is held to
      // the last hop.
      int hop = std::min(c.jumps - 1, static_cast<int>(t * c.jumps));
      peak[hop] = std::max(peak[hop], above);
      float boundary = std::round(t * c.jumps);
      // Only frames within 0.03 of a hop's length from a boundary count. A parabolic hop is there
      // at 4 * 0.03 * 0.97, about 0.12 of its power, which is below the 0.15 allowed further down.
      if (std::fabs(t * c.jumps - boundary) < 0.03f) lowest[static_cast<int>(boundary)] = std::min(lowest[static_cast<int>(boundary)], std::fabs(above));
      // x and z follow the straight path from start to end.
      EXPECT_NEAR(o->position().x, Lerp(c.start.x, c.end.x, t), 1e-3f);
      EXPECT_NEAR(o->position().z, Lerp(c.start.z, c.end.z, t), 1e-3f);
    }
    for (int h = 0; h < c.jumps; ++h) EXPECT_NEAR(peak[h], c.power, 0.03f * c.power) << "hop " << h;
    // Only the boundaries between hops are checked, so a single jump has none. The landing itself
    // is compared exactly below.
    for (int b = 1; b < c.jumps; ++b) EXPECT_LT(lowest[b], 0.15f * c.power) << "comes down between hops";
    // One step beyond the 60 frames of the tween: the object rests on its end, and the callback
    // has run once for the whole jump, not once per hop.
    d.Step();
    EXPECT_EQ(o->position(), c.end);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(TweenTest, JumpHopsShareTheWayEvenlyUnderTheDefaultEase) {
  SceneObject* o = Make("Jumper", {0, 0, 0});
  // The height follows the eased progress, not the time. Out-quadratic reaches half its way after
  // about 0.29 s, so the first hop is much shorter in time than the second, yet each covers 2
  // units of x. With heights tied to time the peaks would not lie at x = 1 and x = 3.
  JumpTo(o, {4, 0, 0}, 1.f, 2, 1.f);  // out-quadratic
  std::vector<Vec3> path;
  for (int f = 0; f < 60; ++f) {
    d.Step();
    path.push_back(o->position());
  }
  // Where the hops peak and where they touch down between them, in x.
  auto xAtHighest = [&](float fromX, float toX) {
    Vec3 best{0, -1e9f, 0};
    // The starting height of -1e9 lets the first point inside the range win, whatever its height.
    for (Vec3 p : path)
      if (p.x >= fromX && p.x <= toX && p.y > best.y) best = p;
    return best;
  };
  Vec3 first = xAtHighest(0, 2), second = xAtHighest(2, 4);
  EXPECT_NEAR(first.y, 1.f, 0.02f);
  EXPECT_NEAR(second.y, 1.f, 0.02f);
  EXPECT_NEAR(first.x, 1.f, 0.1f) << "the first hop peaks halfway along its share";
  EXPECT_NEAR(second.x, 3.f, 0.1f);
  float lowestMid = 1e9f;
  for (Vec3 p : path)
    if (p.x > 1.6f && p.x < 2.4f) lowestMid = std::min(lowestMid, p.y);
  EXPECT_LT(lowestMid, 0.1f) << "it touches down at the middle of the way";
}

TEST_F(TweenTest, JumpIsOneTweenForDelayAndCompletion) {
  SceneObject* o = Make("Jumper", {0, 0, 0});
  int done = 0;
  JumpTo(o, {2, 0, 0}, 1.f, 3, 0.6f).WithDelay(0.4f).WhenDone([&] { ++done; });
  Seconds(0.38f);
  EXPECT_EQ(o->position(), Vec3(0, 0, 0));
  // Now 0.48 s into the 0.6 s jump. The default ease has covered 96 percent of the way, about 2.9
  // of the 3 hops, so a callback tied to a hop would have run already.
  Seconds(0.5f);
  EXPECT_EQ(done, 0) << "no completion per hop";
  Seconds(0.15f);
  EXPECT_EQ(done, 1);
  // A further second shows that the finished tween does not report again.
  Seconds(1.f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, EachLoopRestartsFromTheStartValue) {
  SceneObject* o = Make("Hand", {1, 1, 0});
  int done = 0;
  MoveTo(o, {3, 1, 0}, 0.5f).WithLoops(3).WithEase(Ease::Linear).WhenDone([&] { ++done; });
  std::vector<float> xs;
  for (int f = 0; f < 120; ++f) {
    d.Step();
    xs.push_back(o->position().x);
    // Each play takes 30 frames, so frame 40 lies in the second. The push comes after x is
    // recorded, and the next step writes the tween's own value over it, so -5 does not appear in
    // the list.
    if (f == 40) o->SetPosition({-5, 1, 0});  // a push mid-play does not move the start
  }
  int restarts = 0;
  for (size_t i = 1; i < xs.size(); ++i)
    if (xs[i] < xs[i - 1] - 0.5f) {
      ++restarts;
      EXPECT_NEAR(xs[i], 1.f, 0.1f) << "frame " << i << " restarts from the first start value";
    }
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(o->position(), Vec3(3, 1, 0));
  EXPECT_EQ(engine().tweens.liveCount(), 0u);
}

TEST_F(TweenTest, WhenDoneRunsOnceAfterTheLastPlay) {
  struct Case {
    int loops;
    float duration;
    // This is loops times duration: 4 plays of 0.25 s finish at 1 s.
    float doneAt;  // seconds; < 0 for never
  } cases[] = {{1, 0.5f, 0.5f}, {2, 0.5f, 1.f}, {4, 0.25f, 1.f}, {-1, 0.25f, -1}};
  for (auto& c : cases) {
    SceneObject* o = Make("Item");
    int done = 0, doneFrame = -1;
    MoveTo(o, {1, 0, 0}, c.duration).WithLoops(c.loops).WhenDone([&] {
      ++done;
      doneFrame = static_cast<int>(engine().clock.frameCount);
    });
    // Read before the first step, so the difference from doneFrame is the number of frames the
    // tween took.
    long long first = engine().clock.frameCount;
    Seconds(5.f);
    if (c.doneAt < 0) {
      EXPECT_EQ(done, 0) << "a forever loop never completes";
      EXPECT_EQ(engine().tweens.TweensOf(o).size(), 1u);
      // The callback refers to locals of this loop pass, and an endless tween would outlast them,
      // so its object goes before they do.
      engine().world.Destroy(o);
    } else {
      EXPECT_EQ(done, 1) << "loops " << c.loops;
      EXPECT_NEAR(static_cast<float>(doneFrame - first), c.doneAt * 60.f, 2.5f) << "loops " << c.loops;
    }
    d.Step();
  }
}

// Tweens run on game time, a frame being 1/60 s under --fixed-step: a tween of d
// seconds ends (writes its end, runs WhenDone) on its frame round(d * 60), after
// its delay, in every play; a chain of tweens takes the sum of its links. Summed in
// single precision, 60 steps of 1/60 s fall short of 1 s and such tweens took a
// frame more (61 for 1 s, 121 for 2 s, 302 for a 5 s chain).
TEST_F(TweenTest, ATweenOfDSecondsEndsOnFrameRoundDTimesSixty) {
  struct Case {
    float duration, delay;
    int loops;
  } cases[] = {{0.05f, 0, 1}, {0.25f, 0, 1}, {0.3f, 0, 1}, {0.5f, 0, 1}, {0.75f, 0, 1}, {0.8f, 0, 1},
               {1.f, 0, 1},   {1.6f, 0, 1},  {2.f, 0, 1},  {2.5f, 0, 1}, {5.f, 0, 1},   {10.f, 0, 1},
               {1.f, 0.5f, 1}, {0.7f, 1.2f, 1}, {0.75f, 0, 4}, {1.f, 0.25f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.duration << " s after " << c.delay << " s, " << c.loops << " plays");
    SceneObject* o = Make("Item");
    int frames = 0, doneOn = -1;
    MoveTo(o, {1, 0, 0}, c.duration).WithDelay(c.delay).WithLoops(c.loops).WhenDone([&] { doneOn = frames; });
    // The limit of 2000 frames ends the loop if the callback does not come; doneOn then stays -1
    // and the check below fails instead of the test hanging.
    while (doneOn < 0 && frames < 2000) {
      ++frames;  // (WhenDone runs within the frame's step)
      d.Step();
    }
    // The delay counts once, not per play: 0.25 s and three plays of 1 s make 3.25 s, frame 195.
    EXPECT_EQ(doneOn, std::lround((c.delay + c.duration * c.loops) * 60));
    EXPECT_EQ(o->position(), Vec3(1, 0, 0));
    engine().world.Destroy(o);
    d.Step();
  }
  // A chain, as the levels write theirs: 1 s, then 2 s, then 2 s.
  SceneObject* o = Make("Chain");
  int frames = 0, doneOn = -1;
  // Each link is created inside the callback of the one before, so a frame lost or gained at a
  // hand-over would show in the sum: 60 + 120 + 120 is 300.
  MoveTo(o, {1, 0, 0}, 1.f).WhenDone([&] {
    MoveTo(o, {2, 0, 0}, 2.f).WhenDone([&] { MoveTo(o, {3, 0, 0}, 2.f).WhenDone([&] { doneOn = frames; }); });
  });
  while (doneOn < 0 && frames < 2000) {
    ++frames;
    d.Step();
  }
  EXPECT_EQ(doneOn, 300);
}

TEST_F(TweenTest, WhenDoneWaitsWhilePausedAndRestartPlaysAgain) {
  SceneObject* o = Make("Item", {0, 0, 0});
  int done = 0;
  MoveTo(o, {4, 0, 0}, 1.f).WithEase(Ease::Linear).WhenDone([&] { ++done; });
  Seconds(0.5f);
  PauseTweens(o);
  float held = o->position().x;
  // Longer than the half second left to play, so a tween that kept counting time while paused
  // would have completed here.
  Seconds(2.f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(o->position().x, held) << "a paused tween stays where it is";
  // Restart also lifts the pause, as the movement checked below shows.
  RestartTweens(o);
  EXPECT_EQ(o->position(), Vec3(0, 0, 0)) << "restart puts it back to its start value at once";
  Seconds(0.5f);
  EXPECT_NEAR(o->position().x, 2.f, 0.05f);
  EXPECT_EQ(done, 0);
  // This makes 1.05 s since the restart. The half second played before the pause does not count
  // towards the duration.
  Seconds(0.55f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, RestartWaitsOutTheDelayAgainAndSkipsCompletedTweens) {
  SceneObject* looping = Make("Looping", {0, 0, 0});
  SceneObject* delayed = Make("Delayed", {0, 0, 0});
  SceneObject* finished = Make("Finished", {0, 0, 0});
  MoveTo(looping, {1, 0, 0}, 0.5f).WithLoops(-1);
  MoveTo(delayed, {10, 0, 0}, 1.f).WithDelay(0.5f).WithEase(Ease::Linear);
  MoveTo(finished, {2, 0, 0}, 0.25f);
  Seconds(1.f);
  ASSERT_EQ(finished->position(), Vec3(2, 0, 0));
  ASSERT_NEAR(delayed->position().x, 5.f, 0.1f);
  // Moved away from both ends of its tween, so a replay would show as a write over (5, 5, 0).
  finished->SetPosition({5, 5, 0});
  for (SceneObject* o : {looping, delayed, finished}) RestartTweens(o);
  EXPECT_EQ(looping->position(), Vec3(0, 0, 0));
  EXPECT_EQ(delayed->position(), Vec3(0, 0, 0));
  Seconds(0.45f);
  EXPECT_EQ(delayed->position(), Vec3(0, 0, 0)) << "the start delay is waited out again";
  // 1.0 s after the restart: 0.5 s of delay and half of the move, the same point as before it.
  Seconds(0.55f);
  EXPECT_NEAR(delayed->position().x, 5.f, 0.1f);
  EXPECT_EQ(finished->position(), Vec3(5, 5, 0)) << "a completed tween is gone and not replayed";
}

TEST_F(TweenTest, PauseAndRestartLeaveColourAndFillAlone) {
  SceneObject* o = Make("Bowl", {0, 0, 0});
  auto* view = o->AddComponent<SpriteView>();
  auto* bar = o->AddComponent<FillImage>();
  bar->SetFillAmount(0);
  view->color = {1, 1, 1, 1};
  MoveTo(o, {2, 0, 0}, 1.f).WithEase(Ease::Linear);
  ScaleTo(o, 3.f, 1.f).WithEase(Ease::Linear);
  ColorTo(view, {0, 0, 0, 0}, 1.f).WithEase(Ease::Linear);
  FillTo(bar, 1.f, 1.f).WithEase(Ease::Linear);
  // The four tweens run side by side for half their time, so the colour's alpha and the fill are
  // both near 0.5 when the pause comes.
  Seconds(0.5f);
  PauseTweens(o);
  Vec3 pos = o->position(), scale = o->localScale();
  Seconds(0.25f);
  EXPECT_EQ(o->position(), pos);
  EXPECT_EQ(o->localScale(), scale);
  // Three quarters of the second have passed for these two: alpha went from 1 to 0.25 and the fill
  // from 0 to 0.75.
  EXPECT_NEAR(view->color.a, 0.25f, 0.03f) << "ColorTo keeps running";
  EXPECT_NEAR(bar->fillAmount(), 0.75f, 0.03f) << "FillTo keeps running";
  RestartTweens(o);
  EXPECT_EQ(o->position(), Vec3(0, 0, 0));
  EXPECT_EQ(o->localScale(), Vec3(1, 1, 1));
  EXPECT_NEAR(view->color.a, 0.25f, 0.03f) << "restart does not rewind the colour";
  // 1.05 s in total for the colour and the fill, which reach their ends on the original schedule.
  // The restarted move and scale are still under way.
  Seconds(0.3f);
  EXPECT_EQ(view->color, (Color{0, 0, 0, 0}));
  EXPECT_EQ(bar->fillAmount(), 1.f);
}

TEST_F(TweenTest, MoveYToLeavesXToWhoeverElseMovesIt) {
  SceneObject* o = Make("Item", {1, 0, 0.5f});
  MoveYTo(o, 3.f, 1.f).WithEase(Ease::Linear);
  for (int f = 1; f <= 30; ++f) {
    // The tween's own y is handed back unchanged, so the only outside change is in x. Had the
    // tween written the whole position, x would fall back to its start value in the step.
    o->SetPosition({1 + f * 0.1f, o->position().y, 0.5f});  // a drag moving x each frame
    d.Step();
    EXPECT_FLOAT_EQ(o->position().x, 1 + f * 0.1f);
    EXPECT_EQ(o->position().z, 0.5f);
  }
  EXPECT_NEAR(o->position().y, 1.5f, 0.05f);

  // Two single-axis tweens of different lengths on one object: the longer x move must not disturb
  // the y already reached.
  SceneObject* both = Make("Both", {0, 0, 0});
  MoveYTo(both, 2.f, 0.5f);
  MoveXTo(both, -3.f, 1.f);
  Seconds(1.05f);
  EXPECT_EQ(both->position(), Vec3(-3, 2, 0));
}

TEST_F(TweenTest, LaterTweenWinsWhenTwoWriteTheSameValue) {
  SceneObject* o = Make("Item", {0, 0, 0});
  MoveTo(o, {5, 5, 0}, 1.f).WithEase(Ease::Linear);
  MoveTo(o, {-5, 0, 0}, 1.f).WithEase(Ease::Linear);
  MoveYTo(o, 4.f, 1.f).WithEase(Ease::Linear);  // created last: owns y, x stays the second move's
  Seconds(0.5f);
  // Halfway, the second move writes (-2.5, 0, 0) over the first move's (2.5, 2.5, 0), and then the
  // third sets y to 2. The order of creation decides, value by value.
  ExpectVecNear(o->position(), {-2.5f, 2.f, 0}, 0.05f);
  Seconds(0.55f);
  EXPECT_EQ(o->position(), Vec3(-5, 4, 0));

  auto* view = Make("Tint")->AddComponent<SpriteView>();
  ColorTo(view, {1, 0, 0, 1}, 0.5f);
  ColorTo(view, {0, 0, 1, 0.5f}, 0.5f);
  Seconds(0.55f);
  EXPECT_EQ(view->color, (Color{0, 0, 1, 0.5f}));
}

TEST_F(TweenTest, RotateShortestTakesTheShortWayRound) {
  SceneObject* o = Make("Tilt");
  o->SetEulerAngles({0, 0, 350});
  // From 350 to 10 is +20 by the short way, so a quarter of it is 355 and half is 0. The long way,
  // -340, would point to 265 after a quarter.
  RotateTo(o, {0, 0, 10}, 1.f).WithEase(Ease::Linear);  // shortest unless told otherwise
  Seconds(0.25f);
  EXPECT_LT(AngleGap(HeadingZ(o), 355.f), 0.5f);
  Seconds(0.25f);
  EXPECT_LT(AngleGap(HeadingZ(o), 0.f), 0.5f);
  Seconds(0.55f);
  EXPECT_LT(AngleGap(HeadingZ(o), 10.f), 0.01f);
  EXPECT_NEAR(o->eulerAngles().z, 10.f, 0.01f);
}

TEST_F(TweenTest, RotateBeyond360TurnsThroughTheWholeDifference) {
  SceneObject* o = Make("Whisk");
  // A shortest turn from 0 to 360 would not move at all. Here the angles are taken as numbers, so
  // the checks at each quarter find 90, 180 and 270.
  RotateTo(o, {0, 0, 360}, 1.f, RotateMode::Beyond360).WithEase(Ease::Linear);
  const float expected[] = {90, 180, 270};
  for (float e : expected) {
    Seconds(0.25f);
    EXPECT_LT(AngleGap(HeadingZ(o), e), 0.5f) << "at " << e / 360.f << " of the turn";
  }
  Seconds(0.3f);
  EXPECT_LT(AngleGap(HeadingZ(o), 0.f), 0.01f) << "one full turn ends where it began";

  SceneObject* back = Make("Back");
  back->SetEulerAngles({0, 0, 90});
  // The difference is -360, so halfway the angle is 90 - 180 = -90, which HeadingZ reads as 270.
  RotateTo(back, {0, 0, -270}, 1.f, RotateMode::Beyond360).WithEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_LT(AngleGap(HeadingZ(back), 270.f), 0.5f) << "turns clockwise through 0 to -90";
}

TEST_F(TweenTest, RotateAddAboutWorldAxes) {
  SceneObject* o = Make("Lid");
  o->SetEulerAngles({0, 0, 30});
  // In this mode the vector is an amount to add, not a target: 30 + 90 ends at 120, with 75
  // halfway.
  RotateTo(o, {0, 0, 90}, 1.f, RotateMode::WorldAxisAdd).WithEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_LT(AngleGap(HeadingZ(o), 75.f), 0.5f);
  Seconds(0.55f);
  EXPECT_LT(AngleGap(HeadingZ(o), 120.f), 0.01f);

  // Turned about y first: a world-z turn is not a turn about the object's own z.
  SceneObject* turned = Make("Turned");
  turned->SetEulerAngles({0, 60, 0});
  Quat start = turned->rotation();
  RotateTo(turned, {0, 0, 90}, 0.5f, RotateMode::WorldAxisAdd);
  Seconds(0.55f);
  // The left factor is applied last, so the z turn happens about the world's axis after the start
  // rotation. The other order would turn about the object's own z, which leans 60 degrees away.
  Quat want = Quat::AxisAngle({0, 0, 1}, 90) * start;
  // Turned axes are compared instead of quaternion components, because a quaternion and its
  // negative stand for the same rotation.
  for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
    ExpectVecNear(turned->rotation().Rotate(v), want.Rotate(v), 1e-4f);
}

TEST_F(TweenTest, ScaleToOneFactorScalesAllThreeAxes) {
  SceneObject* o = Make("Dough");
  o->SetLocalScale({1, 2, 3});
  ScaleTo(o, 2.5f, 1.f).WithEase(Ease::Linear);
  Seconds(0.5f);
  // Each axis goes its own way to the common 2.5: x from 1 to 1.75, y from 2 to 2.25, while z
  // shrinks from 3 to 2.75.
  ExpectVecNear(o->localScale(), {1.75f, 2.25f, 2.75f}, 0.02f);
  Seconds(0.55f);
  EXPECT_EQ(o->localScale(), Vec3(2.5f, 2.5f, 2.5f));
}

TEST_F(TweenTest, ColorToDrivesAllFourChannelsUnclamped) {
  auto* view = Make("Layer")->AddComponent<SpriteView>();
  // Red and green start outside 0 to 1. Halfway they are 1 and 0; clamping the start first would
  // give 0.5 for both.
  view->color = {2, -1, 0.5f, 0};
  ColorTo(view, {0, 1, 0.5f, 1}, 1.f).WithEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_NEAR(view->color.r, 1.f, 0.02f);
  EXPECT_NEAR(view->color.g, 0.f, 0.02f);
  EXPECT_NEAR(view->color.a, 0.5f, 0.02f);
  auto* bar = Make("Bar")->AddComponent<FillImage>();
  bar->SetFillAmount(0.2f);
  FillTo(bar, 1.5f, 0.5f);
  Seconds(0.6f);
  EXPECT_EQ(bar->fillAmount(), 1.f) << "a fill image clamps its fill";
}

TEST_F(TweenTest, TweensOfDestroyedObjectsAreDroppedSilently) {
  SceneObject* mover = Make("Mover");
  SceneObject* waiting = Make("Waiting");
  SceneObject* painted = Make("Painted");
  auto* view = painted->AddComponent<SpriteView>();
  auto* bar = painted->AddComponent<FillImage>();
  int done = 0;
  MoveTo(mover, {1, 0, 0}, 1.f).WhenDone([&] { ++done; });
  JumpTo(waiting, {1, 0, 0}, 1, 1, 1.f).WithDelay(0.5f).WhenDone([&] { ++done; });
  ColorTo(view, {0, 0, 0, 0}, 1.f).WhenDone([&] { ++done; });
  FillTo(bar, 0, 1.f).WhenDone([&] { ++done; });
  Seconds(0.25f);
  // The four tweens are caught in different states: one moving, one still in its delay, and two
  // that write to components instead of the object itself.
  for (SceneObject* o : {mover, waiting, painted}) engine().world.Destroy(o);
  // Past the latest end, 1.5 s for the delayed jump, so a callback that was still pending would
  // have run by now.
  Seconds(2.f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(engine().tweens.liveCount(), 0u);
  EXPECT_EQ(d.errorCount(), 0u);
}

TEST_F(TweenTest, TweenCreatedInWhenDoneStartsFromWhereTheFirstEnded) {
  SceneObject* o = Make("Bowl", {0, 0, 0});
  int secondDone = 0;
  bool firstDone = false;
  MoveTo(o, {1, 0, 0}, 0.5f).WhenDone([&] {
    firstDone = true;
    MoveTo(o, {1, 2, 0}, 0.5f).WithEase(Ease::Linear).WhenDone([&] { ++secondDone; });
  });
  ASSERT_TRUE(d.StepUntil([&] { return firstDone; }, 60));
  EXPECT_EQ(o->position(), Vec3(1, 0, 0)) << "the new tween does not move in the frame it was made";
  Seconds(0.25f);
  // Half of the second move, with y halfway to 2. Its start was read from the end of the first, so
  // x stays at 1.
  ExpectVecNear(o->position(), {1, 1, 0}, 0.05f);
  Seconds(0.3f);
  EXPECT_EQ(o->position(), Vec3(1, 2, 0));
  EXPECT_EQ(secondDone, 1);
}

TEST_F(TweenTest, AFailingWhenDoneIsLoggedAndTheFrameGoesOn) {
  SceneObject* o = Make("Bowl");
  SceneObject* other = Make("Other");
  Ref<SceneObject> gone;  // none: dereferencing it throws
  // The exception is raised inside the frame's step, at 0.1 s, while the other tween still has 0.2
  // s to go.
  MoveTo(o, {1, 0, 0}, 0.1f).WhenDone([&] { gone->SetActive(false); });
  MoveTo(other, {2, 0, 0}, 0.3f);
  ASSERT_NO_THROW(Seconds(0.5f));
  EXPECT_EQ(d.errorCount(), 1u);
  EXPECT_EQ(other->position(), Vec3(2, 0, 0)) << "other tweens keep running";
  // The tween whose callback threw is removed as well, so it does not fail again on later frames
  // and the error count stays at 1.
  EXPECT_EQ(engine().tweens.liveCount(), 0u);
}

// Penner curves by name, at the middle of the tween.
TEST(EaseTest, NamedCurvesMatchPennersFormulas) {
  // An out curve is its in curve turned round, 1 - in(1 - t): in-cubic gives 0.125 and out-cubic
  // 0.875. Back and elastic curves go outside 0 to 1 by design. The names also cover the accepted
  // spellings: short and long forms, with hyphens or in camel case, and with an "ease" prefix.
  struct Case {
    const char* name;
    float atHalf;
  } cases[] = {
      {"linear", 0.5f},        {"in-quad", 0.25f},          {"out-quadratic", 0.75f},
      {"in-out-quad", 0.5f},   {"in-cubic", 0.125f},        {"out-cubic", 0.875f},
      {"out-quart", 0.9375f},  {"in-quint", 0.03125f},      {"out-sine", 0.70710678f},
      {"in-sine", 0.29289322f}, {"in-expo", 0.03125f},      {"out-expo", 0.96875f},
      {"out-circ", 0.8660254f}, {"in-circ", 0.1339746f},    {"out-back", 1.0876975f},
      {"in-back", -0.0876975f}, {"out-bounce", 0.765625f},  {"in-bounce", 0.234375f},
      {"OutBack", 1.0876975f},  {"easeInOutCubic", 0.5f},   {"out-elastic", 1.015625f},
  };
  for (auto& c : cases) {
    Ease e;
    ASSERT_TRUE(ParseEase(c.name, &e)) << c.name;
    EXPECT_NEAR(EvaluateEase(e, 0.5f), c.atHalf, 1e-4f) << c.name;
    // Both ends must be exact, not merely near. The plain exponential formula, for one, gives 2 to
    // the power -10, about 0.001, at the start.
    EXPECT_EQ(EvaluateEase(e, 0.f), 0.f) << c.name;
    EXPECT_EQ(EvaluateEase(e, 1.f), 1.f) << c.name;
  }
  Ease e;
  EXPECT_FALSE(ParseEase("out-wobble", &e));
}

}  // namespace
}  // namespace ss::enginetest
