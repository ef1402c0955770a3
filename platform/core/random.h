// Seeded random numbers: an integer uniformly from [a, b) and a float from [a, b].
// The game keeps separate streams for scripts and for particles, so that the
// number of particles drawn never changes which cheer-up a script picks.
#pragma once

#include <cstdint>
#include <random>

namespace ss {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Plain modulo rather than a distribution (whose algorithm each standard library
  // chooses): the same seed picks the same on the desktop and in the browser.
  int Range(int a, int b) {  // [a, b); a when the range is empty
    if (b <= a) return a;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(gen_() % span));
  }
  float Range(float a, float b) {  // [a, b]
    if (b <= a) return a;
    return a + (b - a) * static_cast<float>(gen_() % 1000001u) / 1000000.f;
  }
  uint64_t Next() { return gen_(); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace ss
