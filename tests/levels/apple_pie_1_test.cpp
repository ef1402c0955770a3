// Apple pie level 1 on its real scene: the machine peels once per apple and only
// once the apple has landed in it; the peeled apple settles on the slab's places in
// turn, and the level ends with the last place.
#include "tests/levels/level_test.h"

#include "platform/anim/animator.h"
#include "recipes/apple_pie/ApplePie_1.h"

namespace ss {
namespace {

class ApplePie1Test : public LevelTest<ApplePie_1> {
 protected:
  void SetUp() override { Open("9.ApplePie_1"); }
  int Peels() { return d.CountSounds("loop", "peeler_loop"); }
  std::string MachineState() { return d.Find("Peeler")->GetComponent<Animator>()->currentState(); }
  // Drags the pile's apple i until its pivot is inside the machine (still held).
  void AppleIntoMachine(int i) {
    d.Drag(Pos("Apple" + std::to_string(i)), Pos("Peeler"), 12);
    d.Release();
  }
  Vec3 AppleInMachine() { return Pos("Peeler/ApplePlace"); }
  // One apple from the pile to the slab.
  void ProcessApple(int i) {
    AppleIntoMachine(i);
    WaitIdle();
    d.Tap(Pos("Peeler"));
    WaitIdle();
    d.Drag(AppleInMachine(), Pos("Slab"), 12);
    d.Release();
    WaitIdle();
  }
};

TEST_F(ApplePie1Test, TheMachinePeelsOnlyALandedAppleAndOnlyOnce) {
  // Nothing is in the machine yet: a press on it does nothing.
  d.Tap(Pos("Peeler"));
  EXPECT_EQ(Peels(), 0);
  EXPECT_EQ(level->held(), nullptr);
  // The apple drops in as soon as its pivot is in, while the finger is still down.
  d.Drag(Pos("Apple1"), Pos("Peeler"), 12);
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_TRUE(level->isStopped());
  d.Release();
  // While it hops in, presses are ignored.
  d.StepSeconds(0.5f);
  d.Tap(Pos("Peeler"));
  EXPECT_EQ(Peels(), 0);
  WaitIdle();
  EXPECT_EQ(Field("isObjectPlaced"), true);
  EXPECT_EQ(MachineState(), "Default");
  d.Tap(Pos("Peeler"));
  EXPECT_EQ(Peels(), 1);
  EXPECT_EQ(d.CountSounds("effect", "click"), 1);  // the apple's pick-up only: the machine makes no click
  EXPECT_EQ(MachineState(), "peelerMachine");
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
  // While it peels, the apple cannot be taken and the machine does not start again.
  d.StepSeconds(1.0f);
  d.Press(AppleInMachine());
  EXPECT_EQ(level->held(), nullptr);
  d.Release();
  WaitIdle();
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());  // the machine is quiet again
  const float peeled = d.Find("Peeler/ApplePlace")->GetChild(0)->Find("PeeledApple")->GetComponent<SpriteView>()->color.a;
  EXPECT_FLOAT_EQ(peeled, 1.f);
  // Peeled: a press on the machine beside the apple neither peels again nor picks anything.
  d.Tap(Pos("Peeler") + Vec3{0.9f, -0.9f, 0});
  EXPECT_EQ(Peels(), 1);
  EXPECT_EQ(level->held(), nullptr);
  // The peeled apple let go away from the slab goes back into the machine.
  Vec3 place = AppleInMachine();
  d.Drag(place, place + Vec3{2.5f, 1.5f, 0}, 8);
  d.Release();
  EXPECT_NEAR((d.Find("Peeler/ApplePlace")->GetChild(0)->position() - place).Length(), 0.f, 1e-4);
  EXPECT_FALSE(level->isStopped());
}

TEST_F(ApplePie1Test, AnAppleLetGoOutsideTheMachineGoesBackToThePile) {
  Vec3 pile = Pos("Apple2");
  d.Drag(pile, pile + Vec3{-1.0f, 0.6f, 0}, 8);
  EXPECT_EQ(level->held(), d.Find("Apple2"));
  d.Release();
  EXPECT_NEAR((Pos("Apple2") - pile).Length(), 0.f, 1e-5);
  EXPECT_EQ(d.Find("Apple2")->GetComponent<SpriteView>()->sortingLayerName, "Default");
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
  EXPECT_EQ(Field("isObjectPlaced"), false);
}

TEST_F(ApplePie1Test, ApplesFillTheSlabInOrderAndTheLastOneEndsTheLevel) {
  const char* places[] = {"Slab/Place1", "Slab/Place2", "Slab/Place3"};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FALSE(d.Find("NextButton")->activeSelf());
    ProcessApple(i);
    SceneObject* place = d.Find(places[i - 1]);
    ASSERT_EQ(place->childCount(), 1) << "apple " << i;
    SceneObject* apple = place->GetChild(0);
    EXPECT_NEAR((apple->position() - place->position()).Length(), 0.f, 1e-4);
    EXPECT_NEAR(apple->eulerAngles().z, 90.f, 1e-3);
    // The firework bursts where the apple settled.
    EXPECT_NEAR((Pos("Effects/FireworkPS") - place->position()).Length(), 0.f, 1e-4);
  }
  EXPECT_EQ(Peels(), 3);
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  // The used apples wait faded out at the machine's place: a press there takes none.
  d.Press(AppleInMachine());
  EXPECT_EQ(level->held(), nullptr);
  EXPECT_EQ(d.CountSounds("effect", "click"), 6);
  d.Release();
  EXPECT_FALSE(d.Find("Indicator")->activeSelf());
}

}  // namespace
}  // namespace ss
