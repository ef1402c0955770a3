// A present that waits for the display paces the game; one that says it waits and
// does not is found out within a second, and the loop keeps the rate.
#include "platform/host_sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace ss::host {
namespace {

constexpr double kPeriod = 1.0 / 60;

// Frames shown at the given gaps (seconds) from 0; the frame count after which the
// pacer took over, or -1.
int TakesOverAfter(const std::vector<double>& gaps, bool waits = true) {
  FramePacer p(kPeriod, waits);
  if (p.ownTimer()) return 0;
  double t = 0;
  p.Shown(t);
  for (size_t i = 0; i < gaps.size(); ++i) {
    t += gaps[i];
    p.Shown(t);
    if (p.ownTimer()) return static_cast<int>(i + 1);
  }
  return -1;
}

std::vector<double> Repeat(const std::vector<double>& pattern, int times) {
  std::vector<double> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), pattern.begin(), pattern.end());
  return out;
}

TEST(FramePacer, TakesOverOnlyFromAPresentThatDoesNotWait) {
  struct Case {
    const char* what;
    std::vector<double> gaps;
    bool waits;
    int expected;
  } cases[] = {
      {"a waiting present, every frame a refresh", Repeat({kPeriod}, 600), true, -1},
      {"a waiting present that catches up after long frames",
       Repeat({0.045, 0.002, 0.002, kPeriod, kPeriod, kPeriod}, 100), true, -1},
      {"a slow machine, every frame two refreshes", Repeat({2 * kPeriod}, 300), true, -1},
      {"a present that does not wait (200 fps)", Repeat({0.005}, 600), true, FramePacer::kWindow},
      {"one that does not wait, now and then a long frame", Repeat({0.005, 0.005, 0.005, 0.040}, 150), true,
       FramePacer::kWindow},
      {"one that does not wait with a slow present (75 fps)", Repeat({0.0133}, 600), true, FramePacer::kWindow},
      {"a waiting present after a slow start", [] {
         auto g = Repeat({0.1}, 5);
         for (double x : Repeat({kPeriod}, 300)) g.push_back(x);
         return g;
       }(), true, -1},
      {"a renderer that says it does not wait", {}, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TakesOverAfter(c.gaps, c.waits), c.expected) << c.what;
}

}  // namespace
}  // namespace ss::host
