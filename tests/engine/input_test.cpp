// The polled pointer: went down, held, went up, position, and the back key, as a
// frame's events fold into them.
#include "platform/input/input.h"
#include "test_scripts.h"

namespace ss::enginetest {
namespace {

// Feeds lists of pointer events into the polled input one frame at a time and compares what a
// script would read in that frame. Going down and going up last for a single frame, while held
// tells the state after the frame's last event. A press and release in one frame therefore read as
// down and up but not held. The last test checks the same through a live script.
struct Seen {
  bool down, held, up;
  bool operator==(const Seen&) const = default;
};

// The input object is the caller's and keeps its state between calls, so a button held in one
// frame carries over to the next.
Seen Fold(Input& input, std::vector<PointerEvent::Type> events, Vec2 at = {}) {
  FrameInput in;
  for (auto t : events) in.pointer.push_back({t, at});
  input.BeginFrame(in);
  return {input.GetMouseButtonDown(), input.GetMouseButton(), input.GetMouseButtonUp()};
}

TEST(InputTest, PointerStatesFrameByFrame) {
  using P = PointerEvent;
  // Each frame needs its own entry in seen, as the two lists are read by the same index.
  struct Case {
    const char* what;
    std::vector<std::vector<P::Type>> frames;
    std::vector<Seen> seen;
  } cases[] = {
      {"press and release in one frame",
       {{P::Down, P::Up}, {}},
       {{true, false, true}, {false, false, false}}},
      {"held across frames",
       {{P::Down}, {P::Move}, {}, {P::Up}, {}},
       {{true, true, false}, {false, true, false}, {false, true, false}, {false, false, true}, {false, false, false}}},
      {"release and press again in one frame",
       {{P::Down}, {P::Up, P::Down}, {}},
       {{true, true, false}, {true, true, true}, {false, true, false}}},
      {"a release without a press is nothing",
       {{P::Up}, {P::Move}},
       {{false, false, false}, {false, false, false}}},
  };
  for (auto& c : cases) {
    Input input;
    for (size_t f = 0; f < c.frames.size(); ++f)
      EXPECT_EQ(Fold(input, c.frames[f]), c.seen[f]) << c.what << ", frame " << f;
  }
}

TEST(InputTest, PositionIsTheLastEventsAndBackLastsOneFrame) {
  Input input;
  FrameInput in;
  in.pointer = {{PointerEvent::Down, {10, 20}}, {PointerEvent::Move, {30, 40}}};
  in.back = true;
  input.BeginFrame(in);
  EXPECT_EQ(input.mousePosition(), Vec3(30, 40, 0));
  EXPECT_TRUE(input.GetBackKeyDown());
  // The back key counts as an event beside the two pointer events.
  EXPECT_EQ(input.eventCount(), 3);
  input.BeginFrame({});
  EXPECT_EQ(input.mousePosition(), Vec3(30, 40, 0)) << "the pointer stays where it was";
  EXPECT_FALSE(input.GetBackKeyDown());
  EXPECT_EQ(input.eventCount(), 0);
}

class InputScriptTest : public EngineTest {};

TEST_F(InputScriptTest, ScriptsSeeATapAsDownAndUpInTheSameFrame) {
  SceneObject* o = Make("Level");
  auto* r = o->AddComponent<Recorder>();
  engine().world.GoLive(o);
  d.Step();
  d.Tap({0, 0, 0});
  EXPECT_TRUE(r->sawDown);
  EXPECT_TRUE(r->sawUp);
  EXPECT_FALSE(r->sawHeld);
  d.Press({0, 0, 0});
  // Press has already run its own frame, so by this one the button is held and no longer newly
  // down.
  d.Step();
  EXPECT_FALSE(r->sawDown);
  EXPECT_TRUE(r->sawHeld);
  d.Release();
  EXPECT_TRUE(r->sawUp);
  EXPECT_FALSE(r->sawHeld);
}

}  // namespace
}  // namespace ss::enginetest
