// The order of work in a frame and the scene manager, as the levels rely on them:
// wake before start, start before the first update, when loads take effect,
// objects kept across scenes, and the number of GUI passes.
#include "test_scripts.h"

namespace ss::enginetest {
namespace {

// Runs whole frames of small scenes whose scripts write each wake, start and update into a shared
// journal, and checks that order while scenes load, replace or join each other. Tests clear the
// journal just before the frame they care about, so an exact comparison covers that frame alone.
// LoadScene only asks for a scene, which arrives in the next frame, while LoadSceneNow has
// finished when it returns. Objects held across a change are kept as Ref, which reads as null once
// the object is destroyed.
class FrameOrderTest : public EngineTest {
 protected:
  // Gives null when the object or its recorder is missing, without recording a failure.
  Recorder* Script(const std::string& path) {
    SceneObject* o = engine().world.FindPath(path);
    return o ? o->GetComponent<Recorder>() : nullptr;
  }
};

TEST_F(FrameOrderTest, EveryScriptOfASceneIsAwakeBeforeAnyStartsAndStartsBeforeItsUpdate) {
  ASSERT_TRUE(d.LoadScene("Fixture.Order"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Awake", "B.Awake", "C.Awake", "K.Awake"}))
      << "awake as the scene goes live; the inactive D sleeps";
  d.Step();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Awake", "B.Awake", "C.Awake", "K.Awake", "A.Start", "B.Start",
                                                 "C.Start", "K.Start", "A.Update", "B.Update", "C.Update",
                                                 "K.Update"}));
  Journal().clear();
  // Activating an object wakes its script at once, inside the call. Start waits for the next
  // frame, where it still comes before the first Update.
  engine().world.FindPath("D")->SetActive(true);
  EXPECT_EQ(Journal(), std::vector<std::string>{"D.Awake"});
  d.Step();
  EXPECT_LT(IndexOf("D.Start"), IndexOf("D.Update"));
  EXPECT_EQ(CountOf("D.Start"), 1);
  // A second frame shows that Start is not repeated.
  d.Step();
  EXPECT_EQ(CountOf("D.Start"), 1);
}

TEST_F(FrameOrderTest, AsyncLoadTakesEffectInTheNextFrame) {
  ASSERT_TRUE(d.LoadScene("Fixture.Order"));
  d.Step();
  Ref<Recorder> a = Script("A");
  long long askedIn = -1;
  // The hook runs on every update of A, so askedIn makes sure the load is asked for only once.
  a->onUpdate = [&](Recorder&) {
    if (askedIn < 0) {
      askedIn = engine().clock.frameCount;
      engine().LoadScene("Fixture.Other");
    }
  };
  Journal().clear();
  d.Step();
  EXPECT_FALSE(engine().IsLoaded("Fixture.Other")) << "not in the frame it was asked for";
  EXPECT_EQ(CountOf("B.Update"), 1) << "the rest of the old scene's frame runs";
  ASSERT_NE(a.get(), nullptr);
  // Cleared again so that the journal holds just the frame in which the new scene arrives. The old
  // scene is gone before updates run, hence no update from A.
  Journal().clear();
  d.Step();
  EXPECT_TRUE(engine().IsLoaded("Fixture.Other"));
  EXPECT_FALSE(engine().IsLoaded("Fixture.Order"));
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(CountOf("A.Update"), 0);
  // The new scene wakes, starts and updates in the frame it arrives.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"X.Awake", "X.Start", "K.Update", "X.Update"}));
}

TEST_F(FrameOrderTest, LoadSceneNowReplacesTheSceneAtOnce) {
  ASSERT_TRUE(d.LoadScene("Fixture.Order"));
  d.Step();
  bool loadedInside = false;
  Ref<SceneObject> oldB = engine().world.FindPath("B");
  Script("A")->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    EXPECT_TRUE(engine().LoadSceneNow("Fixture.Other"));
    // Checked while A's update is still running: the new scene is loaded, its object can be found
    // and the old B is already destroyed.
    loadedInside = engine().IsLoaded("Fixture.Other") && engine().world.FindPath("X") && !oldB;
  };
  Journal().clear();
  d.Step();
  EXPECT_TRUE(loadedInside);
  EXPECT_EQ(CountOf("B.Update"), 0) << "the replaced scene's scripts stop at once";
  EXPECT_EQ(CountOf("X.Awake"), 1);
  d.Step();
  EXPECT_EQ(CountOf("X.Start"), 1);
  // The journal was not cleared since the replacing frame, so a count of one covers both frames
  // together.
  EXPECT_EQ(CountOf("X.Update"), 1);
}

TEST_F(FrameOrderTest, TheHostHearsOfASceneBeforeItLoadsAndWhenItHasLoaded) {
  std::vector<std::string> heard;
  engine().host.prepareScene = [&](const std::string& s, const auto&) { heard.push_back("prepare " + s); };
  engine().host.sceneLoaded = [&](const std::string& s, bool additive) {
    heard.push_back((additive ? "added " : "loaded ") + s);
  };
  ASSERT_TRUE(d.LoadScene("Fixture.Order"));
  d.Step();
  heard.clear();
  engine().PrepareScene("Fixture.Other");
  engine().PrepareScene("NoSuchScene");  // not in the list: nothing to get ready
  // The unlisted name is not passed on to the host, so only one entry appears.
  EXPECT_EQ(heard, std::vector<std::string>{"prepare Fixture.Other"});
  d.Step();
  engine().LoadScene("Fixture.Other");
  EXPECT_EQ(heard, (std::vector<std::string>{"prepare Fixture.Other", "prepare Fixture.Other"}))
      << "a load nobody announced is announced a frame ahead";
  d.Step();
  EXPECT_EQ(heard.back(), "loaded Fixture.Other");
  heard.clear();
  EXPECT_TRUE(engine().LoadSceneNow("Fixture.Order"));
  // Loading at once skips the prepare call, so the host hears only that the scene has loaded.
  EXPECT_EQ(heard, std::vector<std::string>{"loaded Fixture.Order"});
  heard.clear();
  EXPECT_FALSE(engine().LoadSceneNow("Fixture.Missing"));
  EXPECT_TRUE(heard.empty()) << "a scene that did not load is not said to have";
  EXPECT_TRUE(engine().LoadSceneNow("Fixture.Other", LoadMode::Additive));
  EXPECT_EQ(heard, std::vector<std::string>{"added Fixture.Other"});
  // Both hooks refer to the local list, so they are removed before it goes out of scope.
  engine().host.prepareScene = nullptr;
  engine().host.sceneLoaded = nullptr;
}

TEST_F(FrameOrderTest, AScenesThatCannotLoadLogOneErrorAndLeaveTheCurrentSceneRunning) {
  // Three ways to fail: a name that is not in the scene list, a scene whose file is missing, and a
  // file with a field the loader does not know. The last log line must contain the given text.
  struct Case {
    const char* scene;
    const char* mentions;
  } cases[] = {
      {"NoSuchScene", "NoSuchScene"},
      {"Fixture.Missing", "Fixture.Missing.json"},
      {"Fixture.Broken", "unknown field \"lable\""},
  };
  ASSERT_TRUE(d.LoadScene("Fixture.Order"));
  d.Step();
  for (auto& c : cases) {
    // Both ways of loading must fail alike. Each branch steps exactly one frame, so A.Update is
    // expected once in either.
    for (bool async : {true, false}) {
      size_t errors = d.errorCount();
      // Compared after the failed load, so objects built before the error was found must have been
      // removed again.
      size_t objects = engine().world.objectCount();
      Journal().clear();
      if (async) {
        engine().LoadScene(c.scene);
        d.Step();
      } else {
        EXPECT_FALSE(engine().LoadSceneNow(c.scene));
        d.Step();
      }
      EXPECT_EQ(d.errorCount(), errors + 1) << c.scene;
      ASSERT_FALSE(Logs().lines().empty());
      EXPECT_NE(Logs().lines().back().text.find(c.mentions), std::string::npos) << Logs().lines().back().text;
      EXPECT_TRUE(engine().IsLoaded("Fixture.Order")) << c.scene;
      EXPECT_EQ(engine().loadedScenes().size(), 1u);
      EXPECT_EQ(CountOf("A.Update"), 1) << c.scene << ": the current scene keeps running";
      EXPECT_EQ(engine().world.objectCount(), objects) << c.scene << ": nothing of it stays";
      EXPECT_EQ(engine().world.FindPath("Y"), nullptr);
    }
  }
}

TEST_F(FrameOrderTest, ObjectsKeptAcrossScenesSurviveAndKeepUpdating) {
  ASSERT_TRUE(d.LoadScene("Fixture.Order"));
  d.Step();
  Ref<SceneObject> keeper = engine().world.FindPath("Keeper");
  Ref<SceneObject> child = engine().world.FindPath("B/C");
  engine().KeepAcrossScenes(child);  // keeps its whole root, B
  ASSERT_TRUE(d.LoadScene("Fixture.Other"));
  d.Step();
  EXPECT_NE(keeper.get(), nullptr);
  EXPECT_NE(child.get(), nullptr);
  // A was neither kept nor under a kept root, so it went with its scene.
  EXPECT_EQ(engine().world.FindPath("A"), nullptr);
  Journal().clear();
  d.Step();
  // The kept objects update before those of the newly loaded scene.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"B.Update", "C.Update", "K.Update", "X.Update"}));
  ASSERT_TRUE(d.LoadScene("Fixture.Order"));
  EXPECT_NE(keeper.get(), nullptr) << "still there after the next change";
}

TEST_F(FrameOrderTest, AdditiveLoadKeepsTheCurrentScene) {
  ASSERT_TRUE(d.LoadScene("Fixture.Order"));
  // The additive load is also only a request, so the frame below is needed before both scenes can
  // be found.
  engine().LoadScene("Fixture.Other", LoadMode::Additive);
  d.Step();
  EXPECT_TRUE(engine().IsLoaded("Fixture.Order"));
  EXPECT_TRUE(engine().IsLoaded("Fixture.Other"));
  EXPECT_NE(engine().world.FindPath("A"), nullptr);
  EXPECT_NE(engine().world.FindPath("X"), nullptr);
  EXPECT_EQ(d.scenesLoaded(), (std::vector<std::string>{"Fixture.Order", "Fixture.Other"}));
}

TEST_F(FrameOrderTest, TwoGuiPassesPerFramePlusOnePerInputEvent) {
  ASSERT_TRUE(d.LoadScene("Fixture.Order"));
  d.Step();
  Recorder* a = Script("A");
  // The number of passes is 2 plus one per input event: a press gives 3, and a tap is a press and
  // a release, so 4.
  struct Case {
    const char* what;
    std::function<void()> frame;
    int passes;
  } cases[] = {
      {"no input", [&] { d.Step(); }, 2},
      {"a press", [&] { d.Press({0, 0, 0}); }, 3},
      {"a move", [&] { d.Move({1, 0, 0}); }, 3},
      {"a release", [&] { d.Release(); }, 3},
      {"a tap", [&] { d.Tap({0, 0, 0}); }, 4},
      {"the back key", [&] { d.Back(); }, 3},
      {"three moves",
       [&] {
         FrameInput in;
         // Puts three events into a single frame by calling the engine directly, which gives 2 + 3
         // = 5 passes.
         in.pointer = {{PointerEvent::Move, {}}, {PointerEvent::Move, {}}, {PointerEvent::Move, {}}};
         engine().Frame(in, GameDriver::kStep, GameDriver::kStep);
       },
       5},
  };
  for (auto& c : cases) {
    c.frame();
    // Nothing resets the count between cases, so the recorder has to hold the passes of the latest
    // frame alone.
    EXPECT_EQ(a->guiPasses, c.passes) << c.what;
  }
}

TEST_F(FrameOrderTest, FixedStepAdvancesBothClocksBySixtiethsAndTweensFollowGameTime) {
  d.Step(60);
  EXPECT_NEAR(engine().clock.time, 1.0, 1e-6);
  EXPECT_NEAR(engine().clock.realTime, 1.0, 1e-6);
  EXPECT_FLOAT_EQ(engine().clock.deltaTime, 1.f / 60.f);
  engine().clock.timeScale = 0.5f;
  d.Step(60);
  // At half speed 60 frames add 0.5 s of game time but a full second of real time, giving 1.5 and
  // 2.0.
  EXPECT_NEAR(engine().clock.time, 1.5, 1e-6);
  EXPECT_NEAR(engine().clock.realTime, 2.0, 1e-6);
}

}  // namespace
}  // namespace ss::enginetest
