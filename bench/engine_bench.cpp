// Engine costs on one core: advancing 10,000 live tweens by one frame, one frame of
// a 500-object scene (sprites, tweens, scripts, with and without building the draw
// list), and loading scene files (the real "7.Baklava_1" and the 500-object scene).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/sprite_view.h"
#include "platform/scene/scene_loader.h"
#include "app/game_driver.h"
#include "platform/tween/tween.h"

namespace ss {
namespace {

// The engine tests' small sprites, sounds and particle presets.
std::filesystem::path FixtureAssets() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" / "assets";
}

// A script with the kind of per-frame work levels do: poll the pointer, test a box.
class BenchWobble : public Behaviour {
  SS_SCRIPT(BenchWobble)
 public:
  Ref<SpriteView> view;
  float phase = 0;
  int hits = 0;
  void Start() override { view = object()->GetComponent<SpriteView>(); }
  void Update() override {
    phase += engine().clock.deltaTime;
    Vec3 p = object()->position();
    object()->SetPosition({p.x, p.y, 0});
    if (engine().input.GetMouseButton() && view && view->bounds().Contains({0, 0, 0})) ++hits;
  }
};

// One looping tween of each kind the levels use most, by index.
void AddLoopingTween(SceneObject* o, int i) {
  switch (i % 6) {
    case 0: MoveTo(o, o->position() + Vec3{1, 0.5f, 0}, 1.f).WithLoops(-1); break;
    case 1: MoveYTo(o, o->position().y + 1, 0.8f).WithLoops(-1); break;
    case 2: RotateTo(o, {0, 0, 130}, 1.2f).WithLoops(-1); break;
    case 3: ScaleTo(o, 1.5f, 0.6f).WithLoops(-1); break;
    case 4: JumpTo(o, o->position() + Vec3{2, 0, 0}, 1, 2, 1.f).WithLoops(-1); break;
    case 5: ColorTo(o->GetComponent<SpriteView>(), {1, 1, 1, 0}, 0.9f).WithLoops(-1); break;
  }
}

void BM_AdvanceTweens(benchmark::State& state) {
  const bool nested = state.range(1) != 0;
  GameDriver d;
  const int n = static_cast<int>(state.range(0));
  SceneObject* parent = nested ? engine().world.Create("Tray", 1) : nullptr;
  if (parent) parent->SetEulerAngles({0, 0, 15});
  for (int i = 0; i < n; ++i) {
    SceneObject* o = engine().world.Create("Item", 1, parent);
    o->SetPosition({static_cast<float>(i % 100) * 0.05f, static_cast<float>(i / 100) * 0.05f, 0});
    o->AddComponent<SpriteView>();
    AddLoopingTween(o, i);
  }
  if (engine().tweens.liveCount() != static_cast<size_t>(n)) state.SkipWithError("tweens were not created");
  for (auto _ : state) engine().tweens.Advance(GameDriver::kStep);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceTweens)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

// 500 objects: 400 sprites, 80 of them tweening, 50 with a script, in 100 groups of
// a parent and four children; plus a camera.
std::string FiveHundredObjectScene() {
  std::string s = R"({ "camera": { "orthographicSize": 3.2 }, "objects": [)";
  for (int g = 0; g < 100; ++g) {
    if (g) s += ",";
    float x = -4.5f + static_cast<float>(g % 10), y = -2.8f + static_cast<float>(g / 10) * 0.6f;
    s += R"({ "name": "Group)" + std::to_string(g) + R"(", "position": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(, 0], "children": [)";
    for (int c = 0; c < 4; ++c) {
      if (c) s += ",";
      s += R"({ "name": "Item)" + std::to_string(c) + R"(", "position": [)" + std::to_string(c * 0.2f) +
           R"(, 0, 0], "sprite": { "image": "test/square.svg", "size": [0.4, 0.4], "order": )" +
           std::to_string(c) + " }";
      if (c == 0 && g % 2 == 0) s += R"(, "script": { "class": "BenchWobble" })";
      s += " }";
    }
    s += " ] }";
  }
  return s + " ] }";
}

int LoadGenerated(int sceneId) {
  static const std::string text = FiveHundredObjectScene();
  SceneLoadResult r = SceneLoader(engine()).LoadText("bench/500_objects.json", text, sceneId);
  if (!r.ok) return 0;
  int objects = 0;
  for (SceneObject* root : std::vector<SceneObject*>(engine().world.roots()))
    if (root->sceneId() == sceneId) engine().world.GoLive(root);
  engine().world.Walk([&](SceneObject*) { return ++objects, true; });
  return objects;
}

void BM_Frame500Objects(benchmark::State& state) {
  const bool draw = state.range(0) != 0;
  GameDriver d;
  engine().scripts.Register<BenchWobble>();
  engine().assets.SetRoot(FixtureAssets());
  if (LoadGenerated(7) < 500) return state.SkipWithError("the generated scene did not load");
  int i = 0;
  engine().world.Walk([&](SceneObject* o) {
    if (o->name == "Item1" && i++ < 80) AddLoopingTween(o, i);
    return true;
  });
  d.Step();  // starts
  DrawList list;
  FrameInput held;
  for (auto _ : state) {
    engine().Frame(held, GameDriver::kStep, GameDriver::kStep);
    if (draw) engine().BuildDrawList(list);
  }
  benchmark::DoNotOptimize(list.commands.size());
}
BENCHMARK(BM_Frame500Objects)->ArgName("withDrawList")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadBaklava1(benchmark::State& state) {
  GameDriver d;
  for (auto _ : state) {
    std::string error;
    if (!engine().LoadSceneNow("7.Baklava_1", LoadMode::Single, &error)) return state.SkipWithError(error.c_str());
    engine().world.FlushDestroyed();  // the replaced copy goes, as at the end of a frame
  }
}
BENCHMARK(BM_LoadBaklava1)->Unit(benchmark::kMicrosecond);

void BM_LoadGenerated500(benchmark::State& state) {
  GameDriver d;
  engine().scripts.Register<BenchWobble>();
  engine().assets.SetRoot(FixtureAssets());
  int id = 100;
  for (auto _ : state) {
    if (LoadGenerated(id) < 500) return state.SkipWithError("the generated scene did not load");
    engine().world.DestroyScene(id++, true);
    engine().world.FlushDestroyed();
  }
}
BENCHMARK(BM_LoadGenerated500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ss
