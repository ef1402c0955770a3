// Boxes: containment and overlap are inclusive on all three axes, and z counts.
#include <gtest/gtest.h>

#include "platform/core/math.h"
#include "platform/render/sprite_view.h"
#include "test_scripts.h"

namespace ss::enginetest {
namespace {

TEST(BoxTest, ContainsIsInclusiveOnEveryAxis) {
  // The first triple is the centre and the second the half size, so y runs from -1 - 2 = -3 to -1
  // + 2 = 1.
  const BoxBounds box{{1, -1, 0}, {1, 2, 0.5f}};  // x 0..2, y -3..1, z -0.5..0.5
  // The true rows lie on faces, corners or the centre. Each false row steps outside on one axis
  // only, so a missing check on that axis shows up.
  struct Case {
    Vec3 p;
    bool inside;
  } cases[] = {
      {{1, -1, 0}, true},        {{0, -3, -0.5f}, true},      {{2, 1, 0.5f}, true},
      {{2, -1, 0}, true},        {{1, 1, 0}, true},           {{1, -1, 0.5f}, true},
      {{2.0001f, -1, 0}, false}, {{-0.0001f, -1, 0}, false},  {{1, 1.0001f, 0}, false},
      {{1, -3.0001f, 0}, false}, {{1, -1, 0.5001f}, false},   {{1, -1, -0.6f}, false},
  };
  for (auto& c : cases)
    EXPECT_EQ(box.Contains(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(BoxTest, OverlapCountsTouchingAndNeedsEveryAxis) {
  // Spans -1..1 on x and y and -0.5..0.5 on z. A box of half size 1 centred at x = 2 starts at 1
  // and touches it; at 2.001 it leaves a gap. On z, 1.5 - 1 = 0.5 touches and 1.6 - 1 = 0.6 does
  // not.
  const BoxBounds a{{0, 0, 0}, {1, 1, 0.5f}};
  struct Case {
    const char* what;
    BoxBounds b;
    bool overlap;
  } cases[] = {
      {"inside", {{0.2f, 0.1f, 0}, {0.1f, 0.1f, 0.1f}}, true},
      {"touching on x", {{2, 0, 0}, {1, 1, 1}}, true},
      {"touching on y at a corner", {{2, -2, 0}, {1, 1, 1}}, true},
      {"gap on x", {{2.001f, 0, 0}, {1, 1, 1}}, false},
      {"gap on y", {{0, -2.01f, 0}, {1, 1, 1}}, false},
      {"touching on z", {{0, 0, 1.5f}, {1, 1, 1}}, true},
      {"apart on z only", {{0, 0, 1.6f}, {1, 1, 1}}, false},
      {"flat, in the plane", {{0.5f, 0.5f, 0}, {1, 1, 0}}, true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(a.Intersects(c.b), c.overlap) << c.what;
    // Overlap must not depend on which box is asked.
    EXPECT_EQ(c.b.Intersects(a), c.overlap) << c.what << " (the other way)";
  }
}

TEST(BoxTest, SpriteBoundsAreFlatSoZMatters) {
  GameDriver d;
  SceneObject* item = engine().world.Create("Item", 1);
  item->SetPosition({1, 1, 0});
  auto* view = item->AddComponent<SpriteView>();
  view->sprite.image = "test/square.svg";
  // Centred at (1, 1), this covers x 0..2 and y 0.5..1.5 with no depth, so the point checked below
  // is a corner.
  view->size = {2, 1};
  SceneObject* lifted = engine().world.Create("Lifted", 1);
  lifted->SetPosition({1, 1, 0.01f});
  auto* liftedView = lifted->AddComponent<SpriteView>();
  liftedView->sprite.image = "test/square.svg";

  EXPECT_TRUE(view->bounds().Contains({2, 1.5f, 0}));
  EXPECT_FALSE(view->bounds().Contains({2, 1.5f, 0.01f}));
  EXPECT_FALSE(view->bounds().Intersects(liftedView->bounds())) << "same x and y, another z";
  // Also puts z back to 0; on different planes the two flat boxes could not touch.
  lifted->SetPosition({2.5f, 1, 0});
  EXPECT_TRUE(view->bounds().Intersects(liftedView->bounds())) << "edges touch at x = 2";
}

}  // namespace
}  // namespace ss::enginetest
