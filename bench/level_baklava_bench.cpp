// Frame logic cost of "7.Baklava_1" while the spoon stirs in the pan (no drawing).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_driver.h"
#include "recipes/baklava/Baklava_1.h"

namespace ss {

// Plays the level up to the first stir step, with the spoon held over the pan.
static void ReachStirring(GameDriver& d) {
  d.LoadScene("7.Baklava_1");
  auto* level = d.Script<Baklava_1>();
  d.StepSeconds(2.6f);
  for (const char* item : {"SugarBowl", "Lemon", "WaterBowl"}) {
    d.Drag(d.PositionOf(item), {-0.2f, -0.2f, 0}, 10);
    d.Release();
    d.StepUntil([&] { return !level->isStopped(); });
  }
  d.Tap(d.PositionOf("Stove/OnSwitch"));
  d.StepSeconds(1.1f);
  d.Press(d.PositionOf("Hand"));
  d.Move(d.PositionOf("Hand") + (Vec3{-0.2f, -0.15f, 0} - d.PositionOf("Hand/SpoonTip")));
}

static void BM_Baklava1StirFrame(benchmark::State& state) {
  auto d = std::make_unique<GameDriver>();
  ReachStirring(*d);
  int stirred = 1;
  for (auto _ : state) {
    if (stirred == 95) {  // mixing ends at 100 steps: start over, untimed
      state.PauseTiming();
      d.reset();
      d = std::make_unique<GameDriver>();
      ReachStirring(*d);
      stirred = 1;
      state.ResumeTiming();
    }
    d->Step();
    ++stirred;
  }
}
BENCHMARK(BM_Baklava1StirFrame);

}  // namespace ss
