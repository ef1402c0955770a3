// The SDL renderer draws the draw list where the scene says: positions, turns,
// sorting, colour and alpha, fill amounts, text and painted masks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/mask_paint/mask_paint.h"
#include "platform/render/sprite_view.h"
#include "platform/ui/widgets.h"
#include "render_harness.h"

namespace ss::test {
namespace {

// 480 x 320 pixels show 9.6 x 6.4 world units: 50 pixels a unit, origin in the middle.
constexpr float kPpu = 50;
float ScreenX(float x) { return 240 + x * kPpu; }
float ScreenY(float y) { return 160 - y * kPpu; }

TEST(HostRender, SpriteLandsWhereItsWorldPositionSays) {
  RenderHarness h("Shapes");
  struct Case { float x, y; } cases[] = {{0, 0}, {2, 1}, {-3.5f, -2}, {4.0f, 2.5f}, {-0.33f, 0.71f}};
  for (auto c : cases) {
    h.Find("Red")->SetLocalPosition({c.x, c.y, 0});
    auto box = h.Render().Bounds(Reddish);
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
    EXPECT_NEAR(box.cx(), ScreenX(c.x), 1.0);
    EXPECT_NEAR(box.cy(), ScreenY(c.y), 1.0);
    // Edges may soften by a pixel where the texture is scaled.
    EXPECT_NEAR(box.width(), 50, 2.5);
    EXPECT_NEAR(box.height(), 50, 2.5);
  }
}

TEST(HostRender, TurnsProjectAsTheyWould) {
  RenderHarness h("Shapes");
  SceneObject* red = h.Find("Red");
  red->SetLocalScale({2, 1, 1});  // 100 x 50 pixels
  struct Case { Vec3 euler; float w, hgt; } cases[] = {
      {{0, 0, 0}, 100, 50},
      {{0, 60, 0}, 50, 50},    // about y: narrower, same height
      {{0, -75.5f, 0}, 25, 50},
      {{60, 0, 0}, 100, 25},   // about x: lower
      {{0, 0, 90}, 50, 100},   // about z: on its side
      {{0, 180, 0}, 100, 50},  // from behind: mirrored, same box
  };
  for (auto c : cases) {
    red->SetLocalEulerAngles(c.euler);
    auto box = h.Render().Bounds(Reddish);
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
    EXPECT_NEAR(box.width(), c.w, 2.5);
    EXPECT_NEAR(box.height(), c.hgt, 2.5);
    EXPECT_NEAR(box.cx(), 240, 1.0);
    EXPECT_NEAR(box.cy(), 160, 1.0);
  }
}

TEST(HostRender, ATurnedFullScreenPictureKeepsItsTextureInPlace) {
  // A large quad that is not upright goes through the triangle path.
  RenderHarness h("Shapes", 1440, 960);
  h.Find("Red")->SetActive(false);
  SceneObject* halves = h.Find("Halves");
  halves->SetActive(true);
  halves->SetLocalEulerAngles({0, 0, 0.5f});
  Picture p = h.Render();
  for (int y : {60, 300, 480, 700, 900}) {
    SCOPED_TRACE(testing::Message() << "row " << y);
    EXPECT_TRUE(Reddish(p.At(300, y)));
    EXPECT_TRUE(Reddish(p.At(660, y)));
    EXPECT_TRUE(Bluish(p.At(780, y)));
    EXPECT_TRUE(Bluish(p.At(1140, y)));
  }
}

TEST(HostRender, AQuarterTurnKeepsThePictureTurned) {
  // Exactly 90 degrees: the corners sit on an upright box while the picture is turned.
  RenderHarness h("Shapes", 1440, 960);
  h.Find("Red")->SetActive(false);
  SceneObject* halves = h.Find("Halves");
  halves->SetActive(true);
  halves->SetLocalScale({0.25f, 0.25f, 1});  // a sprite-sized picture, 2.4 x 1.6
  for (float turn : {90.f, -90.f}) {
    SCOPED_TRACE(testing::Message() << "turn " << turn);
    halves->SetLocalEulerAngles({0, 0, turn});
    Picture p = h.Render();
    // A quarter turn to the left takes the left (red) half to the bottom; to the right, to the top.
    bool redAtBottom = turn > 0;
    for (int x : {670, 720, 770}) {
      for (int y : {330, 430}) EXPECT_TRUE(redAtBottom ? Bluish(p.At(x, y)) : Reddish(p.At(x, y))) << x << "," << y;
      for (int y : {530, 630}) EXPECT_TRUE(redAtBottom ? Reddish(p.At(x, y)) : Bluish(p.At(x, y))) << x << "," << y;
    }
  }
}

TEST(HostRender, HigherOrderAndDragLayerDrawOnTop) {
  RenderHarness h("Shapes");
  SceneObject* blue = h.Find("Blue");
  blue->SetActive(true);
  auto* red = h.Find("Red")->GetComponent<SpriteView>();
  auto* bl = blue->GetComponent<SpriteView>();
  struct Case { const char* redLayer; int redOrder; const char* blueLayer; int blueOrder; bool redOnTop; } cases[] = {
      {"Default", 5, "Default", 1, true},
      {"Default", 1, "Default", 5, false},
      {"Default", 3, "Default", 3, false},  // same order: later in the scene on top
      {"Default", 50, "Drag_Layer", -10, false},
      {"Drag_Layer", -10, "Default", 50, true},
      {"Background", 100, "Default", -100, false},
  };
  for (auto c : cases) {
    red->sortingLayerName = c.redLayer, red->sortingOrder = c.redOrder;
    bl->sortingLayerName = c.blueLayer, bl->sortingOrder = c.blueOrder;
    Px mid = h.Render().At(240, 160);
    SCOPED_TRACE(testing::Message() << c.redLayer << " " << c.redOrder << " vs " << c.blueLayer << " " << c.blueOrder);
    EXPECT_EQ(Reddish(mid), c.redOnTop);
    EXPECT_EQ(Bluish(mid), !c.redOnTop);
  }
}

TEST(HostRender, ColourTintsAndAlphaBlends) {
  RenderHarness h("Shapes");
  h.Find("Red")->SetActive(false);
  SceneObject* white = h.Find("White");
  white->SetActive(true);
  auto* s = white->GetComponent<SpriteView>();
  struct Case { Color tint; Px expect; } cases[] = {
      {{1, 1, 1, 1}, {255, 255, 255, 255}},
      {{1, 1, 1, 0.5f}, {128, 128, 128, 255}},  // over black
      {{1, 0.5f, 0, 1}, {255, 128, 0, 255}},
      {{2, 2, -1, 1}, {255, 255, 0, 255}},      // out of range: clamped when drawn
      {{1, 1, 1, 0}, {0, 0, 0, 255}},
  };
  for (auto c : cases) {
    s->color = c.tint;
    Px p = h.Render().At(240, 160);
    SCOPED_TRACE(testing::Message() << c.tint.r << " " << c.tint.g << " " << c.tint.b << " " << c.tint.a);
    EXPECT_NEAR(p.r, c.expect.r, 3);
    EXPECT_NEAR(p.g, c.expect.g, 3);
    EXPECT_NEAR(p.b, c.expect.b, 3);
  }
  // Half-transparent red over blue mixes both.
  SceneObject* blue = h.Find("Blue");
  blue->SetActive(true);
  white->SetActive(false);
  h.Find("Red")->SetActive(true);
  auto* red = h.Find("Red")->GetComponent<SpriteView>();
  red->sortingOrder = 5;
  red->color = {1, 1, 1, 0.25f};
  Px p = h.Render().At(240, 160);
  EXPECT_NEAR(p.r, 64, 3);
  EXPECT_NEAR(p.b, 191, 3);
}

TEST(HostRender, FillImageDrawsItsShare) {
  RenderHarness h("Shapes");
  h.Find("Red")->SetActive(false);
  SceneObject* bar = h.Find("Bar");  // 4 x 1 units: 200 x 50 pixels at the centre
  bar->SetActive(true);
  auto* f = bar->GetComponent<FillImage>();
  struct Case { FillMethod method; float fill; int w, hgt; float cx, cy; } cases[] = {
      {FillMethod::Horizontal, 1, 200, 50, 240, 160},
      {FillMethod::Horizontal, 0.25f, 50, 50, 165, 160},  // from the left
      {FillMethod::Horizontal, 0.5f, 100, 50, 190, 160},
      {FillMethod::Vertical, 0.5f, 200, 25, 240, 172.5f},  // from the bottom
      {FillMethod::Vertical, 0.2f, 200, 10, 240, 180},
  };
  for (auto c : cases) {
    f->fillMethod = c.method;
    f->SetFillAmount(c.fill);
    auto box = h.Render().Bounds(Greenish);
    SCOPED_TRACE(testing::Message() << "fill " << c.fill << " method " << static_cast<int>(c.method));
    EXPECT_NEAR(box.width(), c.w, 2.5);
    EXPECT_NEAR(box.height(), c.hgt, 2.5);
    EXPECT_NEAR(box.cx(), c.cx, 1.0);
    EXPECT_NEAR(box.cy(), c.cy, 1.0);
  }
  f->SetFillAmount(0);
  EXPECT_LT(h.Render().Bounds(Greenish).width(), 1);
}

TEST(HostRender, TextDrawsInsideItsBoxWithItsAlignment) {
  RenderHarness h("Shapes");
  h.Find("Red")->SetActive(false);
  SceneObject* label = h.Find("Label");  // box 4 x 1.4 units: 200 x 70 pixels, centred
  label->SetActive(true);
  auto* t = label->GetComponent<UIText>();
  struct Case { TextAlign align; } cases[] = {{TextAlign::Left}, {TextAlign::Center}, {TextAlign::Right}};
  for (auto c : cases) {
    t->align = c.align;
    auto box = h.Render().Bounds(Lit);
    SCOPED_TRACE(testing::Message() << "align " << static_cast<int>(c.align));
    ASSERT_GT(box.width(), 20);
    EXPECT_GE(box.x0, 140);
    EXPECT_LE(box.x1, 340);
    EXPECT_GE(box.y0, 125);
    EXPECT_LE(box.y1, 195);
    // A line is one world unit: capitals stand about two thirds of it.
    EXPECT_GT(box.height(), 25);
    EXPECT_LT(box.height(), 50);
    if (c.align == TextAlign::Left) {
      EXPECT_LT(box.x0, 150);
    } else if (c.align == TextAlign::Right) {
      EXPECT_GT(box.x1, 330);
    } else {
      EXPECT_NEAR(box.cx(), 240, 4);
    }
  }
}

TEST(HostRender, PaintedMaskShowsOnlyWhatWasPainted) {
  RenderHarness h("Shapes");
  h.Find("Red")->SetActive(false);
  SceneObject* layer = h.Find("Painted");  // 2 x 1 units at the centre
  layer->SetActive(true);
  auto* m = layer->GetComponent<MaskPainting>();
  m->Clear();
  EXPECT_LT(h.Render().Bounds(Reddish).width(), 1);  // nothing painted, nothing shown
  m->PaintAt({-0.5f, 0, 0});
  Picture p = h.Render();
  EXPECT_TRUE(Reddish(p.At(static_cast<int>(ScreenX(-0.5f)), 160)));
  EXPECT_FALSE(Reddish(p.At(static_cast<int>(ScreenX(0.5f)), 160)));
  m->PaintAt({0.5f, 0, 0});  // a new version redraws the layer
  EXPECT_TRUE(Reddish(h.Render().At(static_cast<int>(ScreenX(0.5f)), 160)));
}

TEST(HostRender, AnImageThatCannotBeDecodedIsOneErrorAndDrawsNothing) {
  RenderHarness h("Shapes");
  h.Find("Blue")->SetActive(true);
  h.Find("Blue")->SetLocalPosition({2, 0, 0});
  for (const char* image : {"test/empty.svg", "test/garbage.png"}) {
    SCOPED_TRACE(image);
    Logs().Clear();
    h.Find("Red")->GetComponent<SpriteView>()->sprite.image = image;
    Picture first = h.Render();
    h.Render();  // drawn again: still the one error
    EXPECT_LT(first.Bounds(Reddish).width(), 1);
    EXPECT_GT(first.Bounds(Bluish).width(), 40);  // the rest of the scene still draws
    int errors = 0;
    for (auto& line : Logs().lines())
      if (line.error) {
        ++errors;
        EXPECT_NE(line.text.find(image), std::string::npos) << line.text;
      }
    EXPECT_EQ(errors, 1);
  }
}

}  // namespace
}  // namespace ss::test
