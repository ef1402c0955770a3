// The shared level steps with the options that the first levels do not use: a
// pour that jumps back, one that slides in tilting and tips back on time, a continuous step that keeps its loop off contact and
// finishes at its own mark, a clamp on one line, the slots, and a knife cut whose
// line survives a release, goes when done and cuts parts off. A probe level is
// added to a real kitchen scene (its camera and sound manager) and driven directly.
#include <gtest/gtest.h>

#include "app/game_driver.h"
#include "platform/render/line_drawer.h"
#include "shell/levels/level_controller.h"

namespace ss {
namespace {

class StepProbe : public LevelController {
  SS_SCRIPT(StepProbe)
 public:
  void Start() override { TakeCamera(false); }
  void Fields(FieldVisitor& v) override { CommonFields(v); }
  void Hold(SceneObject* item) { PickUp(item); }
  using LevelController::ClampSelected;
  using LevelController::KnifeCut;
  using LevelController::KnifeCutReleased;
  using LevelController::ContinuousStep;
  using LevelController::Pour;
  using LevelController::SendToSlot;
  using LevelController::StepFrame;
  using LevelController::TakeOutOfDrag;

  // The stove with the stirring hand, pressed at a point.
  StoveChainRow stoveRow;
  Ref<SceneObject> hand;
  bool stoveOn = false, stoveOff = false, staysOn = false;
  void PressStove(Vec3 at) {
    location = at;
    stoveRow.hand = hand;
    StoveChain(stoveRow, stoveOn, staysOn ? nullptr : &stoveOff);
  }
  void StirringOver() { StirringDone(stoveRow, hand); }
};

class SharedStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(d.LoadScene("7.Baklava_1"));
    SceneObject* o = engine().world.Create("Probe", 1);
    probe = o->AddComponent<StepProbe>();
    d.Step();
  }
  SceneObject* Box(const char* name, Vec3 at, Vec2 size = {1, 1}, SceneObject* parent = nullptr) {
    SceneObject* o = engine().world.Create(name, 1, parent);
    o->SetPosition(at);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }
  GameDriver d;
  StepProbe* probe = nullptr;
};

TEST_F(SharedStepsTest, APourThatJumpsBackIsDoneOnlyOnceItIsBack) {
  SceneObject* spoon = Box("Spoon", {2, 1, 0});
  SceneObject* contents = Box("itemLayer", {2, 1, 0}, {0.5f, 0.5f}, spoon);
  bool done = false;
  PourRow row;
  row.spot = {0.5f, -1.25f, 0};
  row.tilt = {0, 0, 4.14f};
  row.contentsScale.reset();  // the spoon's contents keep their size
  row.pourTime = 0.5f;        // no target layer: the pour lasts this long
  row.exit = PourRow::Exit::JumpBack;
  row.back = {2, 1, 0};
  row.done = [&] { done = true; };
  probe->Pour(spoon, row);
  d.StepSeconds(1 + 0.5f + 0.5f + 0.5f + 0.5f);  // hop, tilt, pour, tip back, half of the way back
  EXPECT_FALSE(done);
  EXPECT_GT(std::abs(spoon->position().x - 2), 0.05f);
  d.StepSeconds(0.6f);
  EXPECT_TRUE(done);
  EXPECT_NEAR(spoon->position().x, 2, 1e-4);
  EXPECT_NEAR(spoon->position().y, 1, 1e-4);
  EXPECT_NEAR(spoon->eulerAngles().z, 0, 1e-3);
  EXPECT_FLOAT_EQ(contents->localScale().x, 1);
}

TEST_F(SharedStepsTest, APourThatReturnsInItsHolderIsDoneOnlyOnceItIsBack) {
  SceneObject* box = Box("Box", {-3, -1.7f, 0});
  SceneObject* spoon = Box("Spoon", {-3.5f, -1.0f, 0}, {1, 0.4f}, box);
  Vec3 home = spoon->localPosition();
  int bursts = 0;
  bool done = false;
  PourRow row;
  row.spot = {-1.15f, 0.34f, 0};
  row.tilt = {0, -28.37f, 0};
  row.pourTime = 0.5f;
  row.exit = PourRow::Exit::LocalReturnThenDone;
  row.localReturn = home;
  row.done = [&] {
    done = true;
    bursts = d.CountSounds("effect", "success_chime");
  };
  probe->Pour(spoon, row);
  d.StepSeconds(1 + 0.5f + 0.5f + 0.5f + 0.5f);  // hop, tilt, pour, tip back, half of the way back
  EXPECT_FALSE(done);
  EXPECT_EQ(d.CountSounds("effect", "success_chime"), 0);  // the burst waits too
  d.StepSeconds(0.6f);
  EXPECT_TRUE(done);
  EXPECT_EQ(bursts, 1);  // the burst comes just before done
  EXPECT_NEAR(spoon->localPosition().x, home.x, 1e-4);
  EXPECT_NEAR(spoon->localPosition().y, home.y, 1e-4);
  EXPECT_EQ(spoon->parent(), box);
}

TEST_F(SharedStepsTest, APourThatMovesBackCanBurstWhereItPouredAsItSetsOff) {
  // Without the option the burst waits for the way back; with it, it goes off at the
  // pouring spot as the item sets off, and done still waits until it is back.
  for (bool asItGoesBack : {false, true}) {
    SceneObject* spoon = Box(asItGoesBack ? "SpoonB" : "SpoonA", {2, 1, 0});
    ParticleEffect* burst = engine().world.FindPath("Effects/MagicPoofPS")->GetComponent<ParticleEffect>();
    burst->object()->SetPosition({-3, -3, 0});
    bool done = false;
    PourRow row;
    row.spot = {0.5f, -1.25f, 0};
    row.pourTime = 0.5f;
    row.burst = burst;
    row.burstAt = PourRow::BurstAt::Item;
    row.burstAsItGoesBack = asItGoesBack;
    row.exit = PourRow::Exit::MoveBack;
    row.back = {2, 1, 0};
    row.done = [&] { done = true; };
    probe->Pour(spoon, row);
    d.StepSeconds(1 + 0.5f + 0.5f + 0.5f + 0.2f);  // hop, tilt, pour, tip back, a little of the way back
    EXPECT_FALSE(done) << asItGoesBack;
    const Vec3 at = burst->object()->position();
    if (asItGoesBack) EXPECT_NEAR((at - row.spot).Length(), 0.f, 1e-4);
    else EXPECT_NEAR((at - Vec3{-3, -3, 0}).Length(), 0.f, 1e-4);
    d.StepSeconds(0.9f);
    EXPECT_TRUE(done) << asItGoesBack;
    const Vec3 expected = asItGoesBack ? row.spot : row.back;
    EXPECT_NEAR((burst->object()->position() - expected).Length(), 0.f, 1e-4) << asItGoesBack;
  }
}

TEST_F(SharedStepsTest, APourCanSlideInTiltingAndTipBackOnTimeWithItsLoopPlayingOn) {
  SceneObject* plate = Box("Plate", {2, 1, 0});
  Box("Fruits", {2, 1, 0}, {0.5f, 0.5f}, plate);
  SceneObject* layer = Box("Layer", {0, 0, 0});
  bool done = false;
  PourRow row;
  row.spot = {0, 1, 0};
  row.hopStraight = true;
  row.jumpTime = 1;
  row.tilt = {0, 0, 20};
  row.tiltTime = 1;
  row.tiltWhileHopping = true;
  row.loop = SoundManager::instance->arrayOfCheerUps.at(0);  // any clip will do as the loop
  row.contents = "Fruits";
  row.pourTime = 1;
  row.fillTarget = [&] { return ScaleTo(layer, 2.f, 5); };  // far slower than the pour
  row.tipBackOnTime = true;
  row.exit = PourRow::Exit::Stay;
  row.done = [&] { done = true; };
  probe->Pour(plate, row);
  float highest = -10;
  for (int i = 0; i < 30; ++i) {
    d.Step();
    highest = std::max(highest, plate->position().y);
  }
  EXPECT_NEAR(highest, 1, 1e-4);                   // straight along, no hop
  // Halfway there it is tilting on the way.
  EXPECT_GT(plate->position().x, 0.1f);
  EXPECT_GT(plate->eulerAngles().z, 1);
  EXPECT_LT(plate->eulerAngles().z, 19);
  d.StepSeconds(0.52f);
  EXPECT_NEAR(plate->position().x, 0, 1e-4);
  EXPECT_NEAR(plate->eulerAngles().z, 20, 1e-3);
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
  d.StepSeconds(1 + 0.5f);  // the pour's time and half the way back: still pouring sound
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
  EXPECT_FALSE(done);
  d.StepSeconds(0.55f);  // upright again though the layer is still growing
  EXPECT_TRUE(done);
  EXPECT_NEAR(plate->eulerAngles().z, 0, 1e-3);
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  EXPECT_LT(layer->localScale().x, 2);
}

TEST_F(SharedStepsTest, AContinuousStepCountsContactFramesToItsOwnMark) {
  SceneObject* target = Box("Slab", {0, 0, 0}, {2, 2});
  SceneObject* hand = Box("Hand", {3, 0, 0});
  Box("Palm", {3, 0, 0}, {0.4f, 0.4f}, hand);
  probe->Hold(hand);
  bool gone = false;
  ContinuousRow row;
  row.target = target->GetComponent<BoxCollider>();
  row.increment = 0.005f;
  row.keepLoopOffContact = true;
  row.loop = SoundManager::instance->arrayOfCheerUps.at(0);  // any clip will do as the loop
  row.whenGone = [&] { gone = true; };
  float v = 0;
  EXPECT_EQ(probe->ContinuousStep(hand, row, v), StepProbe::StepFrame::NoContact);
  EXPECT_EQ(v, 0);
  // A frame of contact starts the loop; off the slab again it keeps playing here...
  hand->SetPosition({0.5f, 0, 0});
  EXPECT_EQ(probe->ContinuousStep(hand, row, v), StepProbe::StepFrame::Contact);
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
  hand->SetPosition({3, 0, 0});
  probe->ContinuousStep(hand, row, v);
  EXPECT_TRUE(SoundManager::instance->isLoopPlaying());
  // ... and stops where the row does not keep it.
  ContinuousRow plain = row;
  plain.keepLoopOffContact = false;
  probe->ContinuousStep(hand, plain, v);
  EXPECT_FALSE(SoundManager::instance->isLoopPlaying());
  hand->SetPosition({0.5f, 0, 0});
  int frames = 1;  // the one frame of contact above
  StepProbe::StepFrame f = StepProbe::StepFrame::Contact;
  while (f == StepProbe::StepFrame::Contact && frames < 500) {
    f = probe->ContinuousStep(hand, row, v);
    ++frames;
  }
  EXPECT_EQ(f, StepProbe::StepFrame::Done);
  EXPECT_EQ(frames, 199);  // steps of 0.005 in single precision: the 199th passes 0.99
  EXPECT_EQ(probe->held(), nullptr);
  EXPECT_TRUE(probe->isStopped());  // the tool is on its way out; nothing can be taken
  d.StepSeconds(1.1f);
  EXPECT_TRUE(gone);
  EXPECT_NEAR(hand->position().y, -5.12f, 1e-4);
}

TEST_F(SharedStepsTest, ClampsKeepATool) {
  SceneObject* pin = Box("Pin", {0, 0, 0});
  probe->Hold(pin);
  struct Case {
    const char* what;
    ClampBox box;
    Vec3 from, expected;
  };
  const Case cases[] = {
      {"inside stays", {-1, 1, -1, 1, false, std::nullopt}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
      {"outside comes back to the edges", {-1, 1, -1, 1, false, std::nullopt}, {3, -2, 0}, {1, -1, 0}},
      {"held on its line", {-1, 1, -1, 1, false, 0.f}, {0.7f, 0.2f, 0}, {0, 0.2f, 0}},
      {"depth kept where it is", {-1, 1, -1, 1, false, std::nullopt}, {0.5f, 0.5f, 2}, {0.5f, 0.5f, 2}},
  };
  for (const Case& c : cases) {
    pin->SetPosition(c.from);
    probe->ClampSelected(c.box);
    EXPECT_NEAR(pin->position().x, c.expected.x, 1e-6) << c.what;
    EXPECT_NEAR(pin->position().y, c.expected.y, 1e-6) << c.what;
    EXPECT_NEAR(pin->position().z, c.expected.z, 1e-6) << c.what;
  }
}

// The kitchen's own stove and hand, run by the probe: a hand that comes down with the
// stove, one that the level brings itself, and a stove without a hand that stays on.
TEST_F(SharedStepsTest, TheStoveGoesOnOnceThenTheHandIsTakenThenOnlyWithItGoneTheStoveGoesOff) {
  struct Case {
    const char* name;
    bool withHand, handComesWithStove, staysOn;
  };
  for (const Case& c : {Case{"hand comes", true, true, false}, Case{"hand brought", true, false, false},
                        Case{"no hand", false, true, true}}) {
    SCOPED_TRACE(c.name);
    SceneObject* hand = d.Find("Hand");
    hand->SetPosition({0, -5, 0});
    UIText* display = d.Find("Stove/Display")->GetComponent<UIText>();
    display->text = "";
    probe->nextButton = d.Find("NextButton");
    probe->nextButton->SetActive(false);
    probe->indicator = d.Find("Indicator");
    probe->hand = c.withHand ? hand : nullptr;
    probe->stoveOn = probe->stoveOff = false;
    probe->staysOn = c.staysOn;
    int switchedOn = 0;
    StoveChainRow& row = probe->stoveRow;
    row = {};
    row.stove = {d.Find("Stove/OnSwitch")->GetComponent<BoxCollider>(),
                 d.Find("Stove/OffSwitch")->GetComponent<BoxCollider>(), display};
    row.switchedOn = [&] { ++switchedOn; };
    row.handComesWithStove = c.handComesWithStove;
    row.handY = -1.6f;
    row.firework = engine().world.FindPath("Effects/FireworkPS")->GetComponent<ParticleEffect>();
    const Vec3 on = d.PositionOf("Stove/OnSwitch"), off = d.PositionOf("Stove/OffSwitch");
    const int clicks = d.CountSounds("effect", "click");

    probe->PressStove(off);  // not before the stove is on
    EXPECT_EQ(display->text, "");
    probe->PressStove(on);
    probe->PressStove(on);  // once only
    EXPECT_TRUE(probe->stoveOn);
    EXPECT_EQ(switchedOn, 1);
    EXPECT_EQ(display->text, "27C");
    EXPECT_EQ(d.CountSounds("effect", "click"), clicks + 1);
    d.StepSeconds(1.05f);
    EXPECT_NEAR(hand->position().y, c.withHand && c.handComesWithStove ? -1.6f : -5.f, 1e-4);
    if (c.withHand) {
      hand->SetPosition({0, -1.6f, 0});
      probe->PressStove(off);  // the hand first
      EXPECT_FALSE(probe->stoveOff);
      probe->PressStove(hand->position());
      EXPECT_EQ(probe->held(), hand);
      EXPECT_TRUE(probe->isStopped());
      const int hits = d.CountSounds("effect", "success_chime");
      probe->StirringOver();
      EXPECT_EQ(probe->hand, nullptr);
      EXPECT_FALSE(probe->isStopped());
      EXPECT_EQ(d.CountSounds("effect", "success_chime"), hits + 1);
      EXPECT_TRUE(probe->indicator->activeSelf());
      EXPECT_NEAR((probe->indicator->position() - row.offHintFrom).Length(), 0.f, 1e-4);
    }
    probe->PressStove(off);
    EXPECT_EQ(probe->stoveOff, !c.staysOn);
    EXPECT_EQ(display->text, c.staysOn ? "27C" : "0C");
    EXPECT_EQ(probe->nextButton->activeSelf(), !c.staysOn);
  }
}

TEST_F(SharedStepsTest, SlotsAreTakenInOrderAndItemsLandInThem) {
  std::vector<Ref<SceneObject>> places = {Box("P0", {-1, 0, 0}), nullptr, Box("P2", {1, 0, 0}),
                                          Box("P3", {2, 0, 0})};
  EXPECT_EQ(FirstFreeSlot(places, {}), 0);
  EXPECT_EQ(FirstFreeSlot(places, {true}), 2);  // a missing place is never free
  EXPECT_EQ(FirstFreeSlot(places, {true, false, true, true}), -1);

  SceneObject* ball = Box("Ball", {0, 2, 0});
  bool landed = false;
  SlotMove pop;
  pop.popScale = 1.2f;
  probe->SendToSlot(ball, places[2], pop).WhenDone([&] { landed = true; });
  EXPECT_EQ(ball->parent(), places[2].get());
  d.StepSeconds(1.05f);
  EXPECT_TRUE(landed);
  EXPECT_NEAR(ball->position().x, 1, 1e-4);
  EXPECT_NEAR(ball->position().y, 0, 1e-4);
  EXPECT_NEAR(ball->localScale().x, 1.2f, 1e-4);

  // Put in its place at once: there in the same frame, with nothing left to run.
  SceneObject* other = Box("Other", {0, 2, 0});
  EXPECT_EQ(probe->SendToSlot(other, places[3], SlotMove::AtOnceTo({0, 0.5f, 0})).get(), nullptr);
  EXPECT_EQ(other->parent(), places[3].get());
  EXPECT_NEAR((other->position() - Vec3{2, 0.5f, 0}).Length(), 0.f, 1e-5);
  EXPECT_TRUE(engine().tweens.TweensOf(other).empty());
}

// A board with two pairs of markers, a hand whose knife point is its own middle,
// a line template, and two parts to cut off.
class KnifeCutTest : public SharedStepsTest {
 protected:
  void SetUp() override {
    SharedStepsTest::SetUp();
    board = engine().world.Create("Board", 1);
    for (Vec3 at : {Vec3{-1, 0, 0}, Vec3{1, 0, 0}, Vec3{-1, -1, 0}, Vec3{1, -1, 0}})
      markers.push_back(Box("Marker", at, {0.3f, 0.3f})->GetComponent<BoxCollider>());
    hand = Box("Hand", {3, 0, 0});
    engine().world.Create("KnifeCutPoint", 1, hand);
    SceneObject* line = engine().world.Create("Line", 1);
    line->AddComponent<LineDrawer>();
    for (float y : {0.f, -1.f}) parts.push_back(Box("Part", {0, y - 0.5f, 0}));
    row.hand = hand;
    row.lineTemplate = line;
    row.lineParent = board;
    row.cutSound = SoundManager::instance->hitPSEffect;
    row.allCut = [this] { allCut = true; };
    probe->Hold(hand);
  }
  // The knife point to `to`, then one held frame of the cut.
  void KnifeAt(Vec3 to) {
    hand->SetPosition(to);
    probe->KnifeCut(row, markers, line);
  }
  int LinesOnBoard() {
    int n = 0;
    for (int i = 0; SceneObject* c = board->GetChild(i); ++i) n += c->GetComponent<LineDrawer>() != nullptr;
    return n;
  }
  int Cheers() {
    int n = 0;
    for (auto& e : d.sounds()) n += e.clip.rfind("cheer_", 0) == 0;
    return n;
  }
  SceneObject* board = nullptr;
  SceneObject* hand = nullptr;
  std::vector<Ref<BoxCollider>> markers;
  std::vector<Ref<SceneObject>> parts;
  Ref<SceneObject> line;
  KnifeCutRow row;
  bool allCut = false;
};

TEST_F(KnifeCutTest, ACutStartsOnlyAtItsFirstMarkerAndItsLineFollowsTheKnife) {
  KnifeAt({0, 0, 0});
  KnifeAt({1, 0, 0});  // the second marker first does nothing
  EXPECT_FALSE(line);
  KnifeAt({-1, 0, 0});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->parent(), board);
  auto* drawer = line->GetComponent<LineDrawer>();
  ASSERT_EQ(drawer->points.size(), 2u);
  EXPECT_NEAR(drawer->points[1].x, -1, 1e-6);
  KnifeAt({0, 0.05f, 0});
  EXPECT_NEAR(drawer->points[0].x, -1, 1e-6);
  EXPECT_NEAR(drawer->points[1].x, 0, 1e-6);
  EXPECT_NEAR(drawer->points[1].y, 0.05f, 1e-6);
}

TEST_F(KnifeCutTest, ALineLetGoHalfwayIsRemovedOrKeptToGoOnWith) {
  KnifeAt({-1, 0, 0});
  KnifeAt({0, 0, 0});
  KnifeCutRow keeping = row;
  keeping.keepLineOnRelease = true;
  probe->KnifeCutReleased(keeping, line);
  ASSERT_TRUE(line);  // kept: the next drag goes on with the same line
  SceneObject* kept = line;
  KnifeAt({0.5f, 0, 0});
  EXPECT_EQ(line.get(), kept);
  EXPECT_NEAR(line->GetComponent<LineDrawer>()->points[1].x, 0.5f, 1e-6);
  probe->KnifeCutReleased(row, line);  // the plain row: the cut starts again
  EXPECT_FALSE(line);
  d.Step();
  EXPECT_EQ(LinesOnBoard(), 0);
}

TEST_F(KnifeCutTest, EachCutUsesAPairTakesItsLineAwaySlidesAPartAsideThenTheLastEndsIt) {
  row.removeLineOnDone = true;
  row.parts = &parts;
  for (int cut = 0; cut < 2; ++cut) {
    const float y = cut == 0 ? 0.f : -1.f;
    const int cheers = Cheers();
    const int cutSounds = d.CountSounds("effect", row.cutSound->name);
    KnifeAt({-1, y, 0});
    KnifeAt({1, y, 0});
    EXPECT_FALSE(line) << cut;
    EXPECT_EQ(probe->held(), nullptr) << cut;
    d.Step();
    EXPECT_EQ(LinesOnBoard(), 0) << cut;
    EXPECT_EQ(d.CountSounds("effect", row.cutSound->name), cutSounds + 1) << cut;
    d.StepSeconds(1.02f);  // the hand is back where it was taken: the pair is used up
    EXPECT_NEAR(hand->position().x, 3, 1e-4) << cut;
    EXPECT_EQ(markers.size(), 2u - 2u * static_cast<size_t>(cut)) << cut;
    EXPECT_EQ(parts.size(), 1u - static_cast<size_t>(cut)) << cut;
    EXPECT_EQ(Cheers(), cheers) << cut;  // the cheer waits for the part
    d.StepSeconds(0.52f);
    EXPECT_EQ(Cheers(), cheers + 1) << cut;
    EXPECT_EQ(allCut, cut == 1) << cut;
    EXPECT_EQ(probe->isStopped(), cut == 1) << cut;  // with markers left the next cut can start
    if (cut == 0) probe->Hold(hand);
  }
}

TEST_F(KnifeCutTest, APartSlidesAsideByATenthToHalfAUnit) {
  row.parts = &parts;
  std::vector<Ref<SceneObject>> all = parts;
  for (float y : {0.f, -1.f}) {
    KnifeAt({-1, y, 0});
    KnifeAt({1, y, 0});
    d.StepSeconds(1.6f);
    probe->Hold(hand);
  }
  for (const Ref<SceneObject>& part : all) {
    EXPECT_GE(part->position().x, 0.1f - 1e-5f);
    EXPECT_LE(part->position().x, 0.5f + 1e-5f);
  }
  EXPECT_EQ(LinesOnBoard(), 2);  // without removeLineOnDone the finished lines stay
}

}  // namespace
}  // namespace ss
