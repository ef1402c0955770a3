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
  int Range(int a, int b) {  // [a, b); a when the range is empty
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(gen_);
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
