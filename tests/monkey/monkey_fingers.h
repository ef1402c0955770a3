// MonkeyFingers: pointer activity a child could produce, one frame at a time.
// Gestures start on or near what the scene shows (sprites, colliders, buttons of
// live objects) or anywhere on the screen: taps, taps with press and release in
// one frame, long holds, slow drags onto other objects, rubbing back and forth,
// fast flicks that leave the screen, pauses, and now and then the back key.
// Everything is drawn from one seeded stream, so a seed gives the same session.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ss {

struct MonkeyEvent {
  enum Action { Down, Move, Up, Back } action = Move;
  long long frame = 0;
  Vec3 world;  // z = 0; unused for Back
};

// One line of a replay file ("12 down 0.25 -1.5", "40 back").
std::string ReplayLine(const MonkeyEvent& ev);

// A small deterministic generator (SplitMix64); the same on every compiler.
class MonkeyRandom {
 public:
  explicit MonkeyRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  int Below(int n);                  // [0, n)
  float Between(float a, float b);   // [a, b)
  bool Chance(float p) { return Between(0, 1) < p; }

 private:
  uint64_t state_;
};

class MonkeyFingers {
 public:
  explicit MonkeyFingers(uint64_t seed) : rnd_(seed) {}
  // The events of `frame`, planning a new gesture from the live scene when the last one is done.
  std::vector<MonkeyEvent> EventsFor(long long frame);
  // What the current gesture is, for failure messages.
  const std::string& gesture() const { return gesture_; }

 private:
  void Plan(long long frame);
  Vec3 PickPoint();          // on or near a live target, or anywhere
  Vec3 PickStartPoint();     // mostly on a named item: where a drag may begin
  Vec3 PickDropPoint();      // mostly inside a collider: where a drag may end
  Vec3 InBox(const BoxBounds& b, float grow, float margin);  // a point in b, grown
  Vec3 Near(Vec3 p, float r);
  void Add(long long frame, MonkeyEvent::Action a, Vec3 w = {});

  MonkeyRandom rnd_;
  std::deque<MonkeyEvent> planned_;
  long long nextPlan_ = 0;
  std::string gesture_ = "none";
};

// World boxes of what a child could aim at: live objects with a sprite, a collider
// or a button (buttons included even without a picture). Apart from those, the
// ones the scene's scripts name in their public fields, which are what the game
// invites a child to touch: the named colliders (where things are dropped, and
// switches) and the named sprites without a collider (the items to pick up).
struct LiveTargets {
  std::vector<BoxBounds> all, namedItems, namedColliders;
  static LiveTargets Now();
};

}  // namespace ss
