// Baklava level 3 on its real scene: the layering cycles and the bar, layers drawn
// in the order laid, items let go outside the tray, brushing by frames with the tip
// in the tray, and the cuts from marker to marker.
#include <gtest/gtest.h>

#include "platform/render/line_drawer.h"
#include "recipes/baklava/Baklava_3.h"
#include "tests/levels/level_test.h"

namespace ss {
namespace {

class Baklava3Test : public LevelTest<Baklava_3> {
 protected:
  void SetUp() override { Load("7.Baklava_3"); }  // a test may set fields before the level starts
  void Start() {
    d.Step();
    d.StepSeconds(1.05f);  // the plate of sheets comes in
  }
  float Fill() { return d.Find("LoadingBar/Fill")->GetComponent<FillImage>()->fillAmount(); }
  std::vector<SceneObject*> TrayChildren() {
    std::vector<SceneObject*> out;
    SceneObject* tray = d.Find("Tray");
    for (int i = 0; SceneObject* c = tray->GetChild(i); ++i) out.push_back(c);
    return out;
  }
  int CountInTray(const std::string& image) {
    int n = 0;
    for (SceneObject* c : TrayChildren())
      if (auto* s = c->GetComponent<SpriteView>(); s && s->sprite.image == image) ++n;
    return n;
  }
  std::vector<LineDrawer*> CutLines() {
    std::vector<LineDrawer*> out;
    for (SceneObject* c : TrayChildren())
      if (auto* l = c->GetComponent<LineDrawer>()) out.push_back(l);
    return out;
  }

  void LaySheet() {
    d.Press(Pos("TissuePlate"));
    d.Move(Pos("Tray"));
    d.Release();
    WaitIdle();
  }
  void PourOil() {
    d.StepSeconds(1.05f);  // the oil bowl comes in
    d.Press(Pos("OilBowl/Spoon"));
    d.Move(Pos("Tray"));
    d.Release();
    WaitIdle();
    d.StepSeconds(2.1f);  // the bowl leaves, the brush comes in
  }
  // Holds the brush with its tip at the tray's middle until it is done.
  void BrushAll() {
    d.Press(Pos("Brush"));
    d.Move(Pos("Tray") + (Pos("Brush") - Pos("Brush/Tip")));
    WaitIdle();
    d.Release();
  }
  void Pistachios() {
    d.StepSeconds(1.05f);
    d.Press(Pos("PistaBowl"));
    d.Move(Pos("Tray"));
    d.Release();
    WaitIdle();
    d.StepSeconds(1.05f);  // the plate comes back
  }
  void Cycle() {
    LaySheet();
    PourOil();
    BrushAll();
    Pistachios();
  }
  // Moves the pointer so that the held knife's point lands on `to`.
  void KnifeTo(Vec3 to) {
    Vec3 delta = to - Pos("Hand/KnifeCutPoint");
    delta.z = 0;
    pointer = pointer + delta;
    d.Move(pointer);
  }
  void TakeKnife() {
    pointer = Pos("Hand");
    d.Press(pointer);
    ASSERT_EQ(level->held(), d.Find("Hand"));
  }
  void Cut(const char* from, const char* to) {
    TakeKnife();
    KnifeTo(Pos(from));
    KnifeTo(Pos(to));
    d.Release();
    WaitIdle();
  }

  Vec3 pointer;
};

TEST_F(Baklava3Test, FourCyclesFillTheBarByQuartersThenOneLastSheetBringsTheKnife) {
  Start();
  EXPECT_TRUE(d.Find("LoadingBar")->activeSelf());
  for (int k = 1; k <= 4; ++k) {
    Cycle();
    EXPECT_NEAR(Fill(), 0.25f * k, 1e-5) << "cycle " << k;
    EXPECT_EQ(level->part1RepeatTimes, 4 - k);
    EXPECT_EQ(d.Find("LoadingBar")->activeSelf(), k < 4);
  }
  EXPECT_FALSE(level->isPart1Done);
  LaySheet();
  EXPECT_TRUE(level->isPart1Done);
  EXPECT_EQ(CountInTray("baklava/pastry_sheet.svg"), 5);
  EXPECT_EQ(CountInTray("baklava/pista_layer.svg"), 4);
  // Every layer draws above the ones laid before it.
  int order = 1;
  for (SceneObject* c : TrayChildren()) {
    auto* s = c->GetComponent<SpriteView>();
    if (!s) continue;  // markers and cut lines
    EXPECT_EQ(s->sortingOrder, order + 1) << c->name;
    order = s->sortingOrder;
  }
  EXPECT_EQ(order, 2 + 5 + 4 * 3 - 1);
  d.StepSeconds(1.05f);
  EXPECT_NEAR(Pos("Tray").y, 0.28f, 1e-4);
  EXPECT_NEAR(Pos("Hand").y, -1.4f, 1e-4);
}

TEST_F(Baklava3Test, ASheetLetGoOutsideIsThrownAwayOtherItemsGoBack) {
  Start();
  d.Press(Pos("TissuePlate"));
  Ref<SceneObject> first = level->held();
  ASSERT_NE(first.get(), nullptr);
  EXPECT_NE(first.get(), d.Find("TissuePlate"));  // a new sheet, under the finger
  EXPECT_NEAR((first->position() - Pos("TissuePlate")).Length(), 0.f, 1e-4);
  EXPECT_EQ(d.CountSounds("effect", "click"), 1);
  d.Move(Pos("TissuePlate") + Vec3{0, 2.5f, 0});
  d.Release();
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_FALSE(level->isStopped());
  LaySheet();
  EXPECT_EQ(CountInTray("baklava/pastry_sheet.svg"), 1);

  d.StepSeconds(1.05f);
  Vec3 spoon = Pos("OilBowl/Spoon");
  Vec3 press = spoon + Vec3{-0.3f, -0.1f, 0};
  d.Press(press);
  ASSERT_EQ(level->held(), d.Find("OilBowl/Spoon"));
  EXPECT_NEAR((Pos("OilBowl/Spoon") - press).Length(), 0.f, 1e-4);  // it jumps under the finger
  d.Move(press + Vec3{0, 1.5f, 0});
  d.Release();
  EXPECT_NEAR((Pos("OilBowl/Spoon") - spoon).Length(), 0.f, 1e-5);
  EXPECT_EQ(d.Find("OilBowl/Spoon")->GetComponent<SpriteView>()->sortingLayerName, "Default");
}

TEST_F(Baklava3Test, TheKnifeHandWaitingOutOfViewCannotBeTakenWhileLayering) {
  Start();
  // A press that reaches the waiting hand while layering (an edge of it can peek in)
  // takes nothing, so the hand can never be laid or thrown away like a sheet.
  Ref<SceneObject> hand = level->handObject;
  d.Press(Pos("Hand"));
  EXPECT_EQ(level->held(), nullptr);
  d.Move(Pos("Tray"));
  d.Release();
  d.Step();
  ASSERT_NE(hand.get(), nullptr);
  EXPECT_EQ(hand->parent(), nullptr);
}

TEST_F(Baklava3Test, BrushingCountsOnlyFramesWithTheTipInTheTray) {
  Start();
  LaySheet();
  PourOil();
  SpriteView* film = nullptr;
  d.Press(Pos("Brush"));
  ASSERT_EQ(level->held(), d.Find("Brush"));
  Vec3 tipInTray = Pos("Tray") + (Pos("Brush") - Pos("Brush/Tip"));
  d.Move(tipInTray);
  for (SceneObject* c : TrayChildren())
    if (auto* s = c->GetComponent<SpriteView>(); s && s->sprite.image == "baklava/oil_film.svg") film = s;
  ASSERT_NE(film, nullptr);
  d.Step(29);
  EXPECT_NEAR(film->color.a, 0.30f, 1e-4);
  d.Move(tipInTray + Vec3{3.2f, 0, 0});  // the tip outside: nothing changes
  d.Step(20);
  EXPECT_NEAR(film->color.a, 0.30f, 1e-4);
  d.Move(tipInTray);
  int frames = 31;
  while (level->held() && frames < 200) {
    d.Step();
    ++frames;
  }
  // A hundred steps of 0.01 in single precision stop just under 1 (0.9999993),
  // so the film is full, and the brush let go, on the 101st frame in the tray.
  EXPECT_EQ(frames, 101);
  EXPECT_GE(film->color.a, 1.f);
  d.Release();
  WaitIdle();
  EXPECT_NEAR(Pos("Brush").x, 3.3f, 1e-4);  // below its starting place, ready to come back
  EXPECT_LT(Pos("Brush").y, -5.f);
}

TEST_F(Baklava3Test, CutsRunFromMarkerToMarkerTurnTheKnifeAndStayInTheTray) {
  level->part1RepeatTimes = 0;  // straight to the last sheet
  Start();
  LaySheet();
  d.StepSeconds(1.05f);
  // Crossing the end marker first starts nothing; the line starts at the first marker.
  TakeKnife();
  KnifeTo(Pos("Tray/H1b"));
  EXPECT_TRUE(CutLines().empty());
  const size_t before = 0;
  KnifeTo(Pos("Tray/H1a"));
  ASSERT_EQ(CutLines().size(), before + 1);
  KnifeTo(Pos("Tray") + Vec3{0, 0.283f, 0});
  EXPECT_NEAR(CutLines().back()->points[1].x, Pos("Tray").x, 1e-3);  // the end follows the knife
  // Let go half way: the partial line goes and the knife goes back.
  d.Release();
  EXPECT_EQ(CutLines().size(), before);
  EXPECT_FALSE(level->isStopped());

  Cut("Tray/H1a", "Tray/H1b");
  ASSERT_EQ(CutLines().size(), before + 1);
  LineDrawer* first = CutLines().back();
  EXPECT_NEAR((first->points[0] - Pos("Tray/H1a")).Length(), 0.f, 1e-4);
  EXPECT_NEAR((first->points[1] - Pos("Tray/H1b")).Length(), 0.f, 1e-4);
  EXPECT_EQ(d.CountSounds("effect", "knife_chop"), 1);
  EXPECT_EQ(level->arrayOfHorizontalPoints.size(), 2u);

  Cut("Tray/H2a", "Tray/H2b");
  EXPECT_TRUE(level->arrayOfHorizontalPoints.empty());
  EXPECT_NEAR((Pos("Hand") - Vec3{2.1f, 0.49f, 0}).Length(), 0.f, 1e-4);
  // A quarter turn: the blade, which pointed left, points down.
  Vec3 blade = Pos("Hand/KnifeCutPoint") - Pos("Hand");
  EXPECT_NEAR(blade.x, 0.f, 1e-3);
  EXPECT_LT(blade.y, -1.f);

  Cut("Tray/V1a", "Tray/V1b");
  Cut("Tray/V2a", "Tray/V2b");
  EXPECT_FALSE(d.Find("NextButton")->activeSelf());
  Cut("Tray/V3a", "Tray/V3b");
  EXPECT_TRUE(d.Find("NextButton")->activeSelf());
  EXPECT_LT(Pos("Hand").y, -7.f);
  EXPECT_EQ(CutLines().size(), before + 5);
  // Markers exhausted: the knife can no longer be taken.
  d.Press(Pos("Hand"));
  EXPECT_EQ(level->held(), nullptr);
}

}  // namespace
}  // namespace ss
