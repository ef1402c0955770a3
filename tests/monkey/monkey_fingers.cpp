// The gestures of the monkey and the targets it aims at.
#include "tests/monkey/monkey_fingers.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/render/box_collider.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/fields.h"
#include "platform/ui/widgets.h"

namespace ss {

// Invents pointer gestures from a seeded generator and hands them out frame by frame. EventsFor
// calls Plan when its queue is empty and the pause is over; Plan draws a kind of gesture, picks
// points from a fresh LiveTargets snapshot or from plain rectangles, and queues events with their
// frame numbers. The random draws and the scene both steer the result, so repeating a session
// needs the same seed and the same state of the world, and an added or reordered draw shifts the
// ones after it.
std::string ReplayLine(const MonkeyEvent& ev) {
  // Indexed by MonkeyEvent::Action, so the order must match the enum: Down, Move, Up, Back.
  static const char* names[] = {"down", "move", "up", "back"};
  char buf[96];
  if (ev.action == MonkeyEvent::Back)
    std::snprintf(buf, sizeof buf, "%lld back", ev.frame);
  else  // nine digits bring a float back exactly
    std::snprintf(buf, sizeof buf, "%lld %s %.9g %.9g", ev.frame, names[ev.action], ev.world.x, ev.world.y);
  return buf;
}

uint64_t MonkeyRandom::Next() {
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// With n of 1 or less no draw is used up, so the stream stays where it was.
int MonkeyRandom::Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

float MonkeyRandom::Between(float a, float b) {
  // Shifting by 40 leaves 24 bits, which a float holds exactly; Between(0, 1) therefore tops out
  // at 16777215/16777216 and stays below 1.
  return a + (b - a) * static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
}

namespace {

// Collects the objects a script's public fields point at (lists included).
struct NamedObjects : FieldVisitor {
  std::vector<SceneObject*> found;
  void Take(FieldRef ref) {
    if (auto* o = std::get_if<Ref<SceneObject>*>(&ref)) {
      if (SceneObject* obj = (*o)->get()) found.push_back(obj);
    } else if (auto* c = std::get_if<ComponentSlot*>(&ref)) {
      if (SceneObject* obj = (*c)->object()) found.push_back(obj);
    } else if (auto* l = std::get_if<ListSlot*>(&ref)) {
      for (size_t i = 0; i < (*l)->size(); ++i) (*l)->With(i, [&](FieldRef e) { Take(e); });
    }
  }
  void Visit(const char*, FieldRef ref, bool isPublic) override {
    if (isPublic) Take(ref);
  }
};

bool Usable(const BoxBounds& b) { return b.center.IsFinite() && b.extents.IsFinite(); }

}  // namespace

LiveTargets LiveTargets::Now() {
  LiveTargets out;
  NamedObjects named;
  engine().world.Walk([&](SceneObject* o) {
    if (!o->activeSelf()) return false;
    if (auto* s = o->GetComponent<SpriteView>(); s && s->enabled && Usable(s->bounds())) out.all.push_back(s->bounds());
    if (auto* c = o->GetComponent<BoxCollider>(); c && Usable(c->bounds())) out.all.push_back(c->bounds());
    // An object can enter the list once for its sprite, once for its collider and once for its
    // button or fill image, which makes it likelier to be picked.
    if (auto* b = o->GetComponent<UIButton>(); b && Usable(b->bounds())) out.all.push_back(b->bounds());
    else if (auto* f = o->GetComponent<FillImage>(); f && f->enabled && Usable(f->bounds()))
      out.all.push_back(f->bounds());
    for (auto& c : o->components())
      if (auto* script = dynamic_cast<Behaviour*>(c.get())) script->Fields(named);
    return true;
  });
  for (SceneObject* o : named.found) {
    // A field may still point at a destroyed object or at one under an inactive parent, so both
    // are checked here.
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    // The collider is asked first: a named object with both a collider and a sprite is a place to
    // drop on, not an item.
    if (auto* c = o->GetComponent<BoxCollider>(); c && Usable(c->bounds())) out.namedColliders.push_back(c->bounds());
    else if (auto* s = o->GetComponent<SpriteView>(); s && s->enabled && Usable(s->bounds()))
      out.namedItems.push_back(s->bounds());
    else if (auto* b = o->GetComponent<UIButton>(); b && Usable(b->bounds())) out.namedColliders.push_back(b->bounds());
  }
  return out;
}

Vec3 MonkeyFingers::InBox(const BoxBounds& b, float grow, float margin) {
  // With an extent of 0.5, grow 1.2 and margin 0.15 the point lies up to 0.5 * 1.2 + 0.15 = 0.75
  // from the center.
  float ex = b.extents.x * grow + margin, ey = b.extents.y * grow + margin;
  return {b.center.x + rnd_.Between(-ex, ex), b.center.y + rnd_.Between(-ey, ey), 0};
}

Vec3 MonkeyFingers::PickStartPoint() {
  if (rnd_.Chance(0.5f)) {
    auto t = LiveTargets::Now();
    auto& c = t.namedItems;
    if (!c.empty()) return InBox(c[rnd_.Below(static_cast<int>(c.size()))], 0.8f, 0);
  }
  return PickPoint();
}

Vec3 MonkeyFingers::PickDropPoint() {
  if (rnd_.Chance(0.5f)) {
    auto t = LiveTargets::Now();
    auto& c = t.namedColliders;
    if (!c.empty()) return InBox(c[rnd_.Below(static_cast<int>(c.size()))], 1, 0);
  }
  return PickPoint();
}

Vec3 MonkeyFingers::Near(Vec3 p, float r) {
  return {p.x + rnd_.Between(-r, r), p.y + rnd_.Between(-r, r), 0};
}

Vec3 MonkeyFingers::PickPoint() {
  // One roll settles all three cases: 75% a target, 20% the inner rectangle, 5% the wider one.
  // With no target on show, a roll of 0.3 falls through to the inner rectangle.
  float roll = rnd_.Between(0, 1);
  if (roll < 0.75f) {
    auto t = LiveTargets::Now();
    // On the object, or a little beside it, as a small finger lands.
    if (!t.all.empty()) return InBox(t.all[rnd_.Below(static_cast<int>(t.all.size()))], 1.2f, 0.15f);
  }
  if (roll < 0.95f) return {rnd_.Between(-4.8f, 4.8f), rnd_.Between(-3.2f, 3.2f), 0};
  return {rnd_.Between(-6.5f, 6.5f), rnd_.Between(-4.5f, 4.5f), 0};  // at or past the edge
}

// Callers add in rising frame order, because EventsFor stops at the first event that is still
// ahead.
void MonkeyFingers::Add(long long frame, MonkeyEvent::Action a, Vec3 w) { planned_.push_back({a, frame, w}); }

void MonkeyFingers::Plan(long long f) {
  int kind = rnd_.Below(100);
  bool moving = kind >= 28 && kind < 65;  // drags and rubs: begin on an item
  Vec3 a = moving ? PickStartPoint() : PickPoint();
  if (kind < 14) {  // tap: press and release in one frame
    gesture_ = "tap in one frame";
    Add(f, MonkeyEvent::Down, a);
    Add(f, MonkeyEvent::Up, a);
  } else if (kind < 28) {  // short tap
    gesture_ = "short tap";
    Add(f, MonkeyEvent::Down, a);
    Add(f + 1 + rnd_.Below(8), MonkeyEvent::Up, a);
  } else if (kind < 53) {  // drag onto something else, perhaps hold there, let go
    gesture_ = "drag";
    Vec3 b = PickDropPoint();
    int steps = 4 + rnd_.Below(90);
    Add(f, MonkeyEvent::Down, a);
    for (int i = 1; i <= steps; ++i) Add(f + i, MonkeyEvent::Move, Near(Lerp(a, b, float(i) / steps), 0.03f));
    // The release comes 1 to 30 frames after the last move, and a back key, if drawn, one frame
    // before it.
    long long end = f + steps + rnd_.Below(30);
    if (rnd_.Chance(0.05f)) Add(end, MonkeyEvent::Back);  // back key while still holding
    Add(end + 1, MonkeyEvent::Up, b);
  } else if (kind < 65) {  // rub back and forth over a target (mixing, beating)
    gesture_ = "rub";
    Vec3 b = PickDropPoint();
    int reach = 5 + rnd_.Below(30), rubs = 60 + rnd_.Below(340);
    float r = rnd_.Between(0.1f, 0.9f);
    Add(f, MonkeyEvent::Down, a);
    for (int i = 1; i <= reach; ++i) Add(f + i, MonkeyEvent::Move, Lerp(a, b, float(i) / reach));
    for (int i = 1; i <= rubs; ++i) {
      // 0.35 radians a frame makes one sideways swing in about 18 frames; the cosine runs 1.7
      // times as fast at half the height, so the path keeps shifting.
      float t = i * 0.35f;
      Add(f + reach + i, MonkeyEvent::Move, {b.x + r * std::sin(t), b.y + 0.5f * r * std::cos(1.7f * t), 0});
    }
    Add(f + reach + rubs + 1, MonkeyEvent::Up, b);
  } else if (kind < 73) {  // long hold, the finger trembling a little
    gesture_ = "long hold";
    int hold = 60 + rnd_.Below(340);
    Add(f, MonkeyEvent::Down, a);
    for (int i = 10; i < hold; i += 10) Add(f + i, MonkeyEvent::Move, Near(a, 0.02f));
    Add(f + hold, MonkeyEvent::Up, a);
  } else if (kind < 83) {  // fast flick, often off the screen
    gesture_ = "flick";
    Vec3 dir{rnd_.Between(-1, 1), rnd_.Between(-1, 1), 0};
    float len = rnd_.Between(2, 9);
    int steps = 1 + rnd_.Below(4);
    Add(f, MonkeyEvent::Down, a);
    for (int i = 1; i <= steps; ++i) Add(f + i, MonkeyEvent::Move, a + dir * (len * i / steps));
    Add(f + steps + rnd_.Below(2), MonkeyEvent::Up, a + dir * len);
  } else if (kind < 87) {  // two quick taps folded into one frame
    gesture_ = "double tap in one frame";
    Add(f, MonkeyEvent::Down, a);
    Add(f, MonkeyEvent::Up, a);
    Add(f, MonkeyEvent::Down, a);
    if (rnd_.Chance(0.5f)) Add(f, MonkeyEvent::Up, a);
    else Add(f + 1 + rnd_.Below(20), MonkeyEvent::Up, a);
  } else if (kind < 91) {  // a mouse hovering without a button
    gesture_ = "hover";
    Vec3 b = PickPoint();
    for (int i = 0; i < 10; ++i) Add(f + i, MonkeyEvent::Move, Lerp(a, b, i / 9.f));
  } else if (kind < 93) {  // a release that nobody pressed
    gesture_ = "stray release";
    Add(f, MonkeyEvent::Up, a);
  } else if (kind < 96) {
    gesture_ = "back key";
    Add(f, MonkeyEvent::Back);
  } else {
    gesture_ = "pause";
  }
  // A pause after most gestures, long now and then (waiting for an animation).
  long long last = planned_.empty() ? f : planned_.back().frame;
  // A tap at frame 100 with a draw of 5 lets the next gesture start at frame 106; the back of the
  // queue is the gesture's latest frame.
  nextPlan_ = last + 1 + (rnd_.Chance(0.1f) ? rnd_.Below(240) : rnd_.Below(12));
}

std::vector<MonkeyEvent> MonkeyFingers::EventsFor(long long frame) {
  // Planning comes before the queue is drained, so a gesture's first event goes out in the frame
  // that planned it.
  if (planned_.empty() && frame >= nextPlan_) Plan(frame);
  std::vector<MonkeyEvent> out;
  while (!planned_.empty() && planned_.front().frame <= frame) {
    out.push_back(planned_.front());
    // If frames were skipped, an overdue event takes the number of the frame that delivers it.
    out.back().frame = frame;
    planned_.pop_front();
  }
  return out;
}

}  // namespace ss
