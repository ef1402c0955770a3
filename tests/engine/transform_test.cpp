// Scene objects: re-parenting, 3D rotation and its Euler order, drawn bounds,
// finding children, copies and deferred destruction.
#include <cmath>

#include "platform/render/sprite_view.h"
#include "test_scripts.h"

namespace ss::enginetest {
namespace {

void ExpectVecNear(Vec3 a, Vec3 b, float tol, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Plain matrix rotations, written apart from Quat so they can check it. A positive angle turns y
// towards z: (0, 1, 0) by 90 degrees gives (0, 0, 1).
Vec3 RotX(Vec3 v, float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
// A positive angle turns z towards x, so (0, 0, 1) by 90 degrees gives (1, 0, 0); the minus sign
// therefore sits in the last row, not the first as in RotZ.
Vec3 RotY(Vec3 v, float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Vec3 RotZ(Vec3 v, float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

class TransformTest : public EngineTest {
 protected:
  SpriteView* Sprite(SceneObject* o, Vec2 size) {
    auto* v = o->AddComponent<SpriteView>();
    v->sprite.image = "test/square.svg";
    v->size = size;
    return v;
  }
};

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacement) {
  // A quarter turn with uneven scale, a tilt about all three axes with even scale, and a half turn
  // about y. Only position and rotation are compared, as the uneven scale need not keep the drawn
  // size.
  struct Case {
    Vec3 parentPos, parentEuler, parentScale;
  } cases[] = {
      {{2, 1, 0}, {0, 0, 90}, {2, 3, 1}},
      {{-1, 0.5f, 0.2f}, {20, 35, 130}, {0.5f, 0.5f, 0.5f}},
      {{0, 0, 0}, {0, 180, 0}, {1, 1, 1}},
  };
  for (auto& c : cases) {
    SceneObject* parent = Make("Pan", c.parentPos);
    parent->SetEulerAngles(c.parentEuler);
    parent->SetLocalScale(c.parentScale);
    SceneObject* item = Make("Item", {5, -1, 0.5f});
    item->SetEulerAngles({0, 0, 30});
    Sprite(item, {1, 1});
    Quat before = item->rotation();
    item->SetParent(parent);
    EXPECT_EQ(item->parent(), parent);
    ExpectVecNear(item->position(), {5, -1, 0.5f}, 1e-4f, "under the parent");
    // Where two axes end up fixes the whole rotation. Comparing turned vectors also avoids the
    // sign of the quaternion, since q and -q are the same rotation.
    for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}})
      ExpectVecNear(item->rotation().Rotate(v), before.Rotate(v), 1e-4f, "rotation kept");
    // The parent moves: the child goes along.
    parent->SetPosition(c.parentPos + Vec3{1, 0, 0});
    ExpectVecNear(item->position(), {6, -1, 0.5f}, 1e-4f, "follows the parent");
    item->SetParent(nullptr);
    EXPECT_EQ(item->parent(), nullptr);
    ExpectVecNear(item->position(), {6, -1, 0.5f}, 1e-4f, "back at the root");
  }
}

TEST_F(TransformTest, ReparentingUnderAUniformlyScaledParentKeepsTheDrawnSize) {
  SceneObject* pan = Make("Pan", {1, 1, 0});
  pan->SetLocalScale({0.5f, 0.5f, 0.5f});
  SceneObject* item = Make("Item", {2, 0, 0});
  SpriteView* view = Sprite(item, {2, 1});
  BoxBounds before = view->bounds();
  // The pan's scale is 0.5, so the item's local scale has to become 2 for its 2 x 1 box to stay
  // the same.
  item->SetParent(pan);
  ExpectVecNear(view->bounds().center, before.center, 1e-4f);
  ExpectVecNear(view->bounds().size(), before.size(), 1e-4f, "the item does not shrink with the pan");
}

TEST_F(TransformTest, TurningAboutYOrXForeshortensTheSprite) {
  // The expected width is 2 * |cos y|: 60 degrees give 1, 30 give 1.732, 90 give 0, and 180 give 2
  // again, mirrored. A turn of 60 about x halves the height in the same way, and 90 about z swaps
  // the two sides.
  struct Case {
    Vec3 euler;
    float width, height;  // of the bounds, for a 2 x 1 sprite
  } cases[] = {
      {{0, 0, 0}, 2, 1},
      {{0, 60, 0}, 1, 1},
      {{0, 30, 0}, 2 * 0.8660254f, 1},
      {{0, 90, 0}, 0, 1},
      {{0, 180, 0}, 2, 1},
      {{60, 0, 0}, 2, 0.5f},
      {{0, 0, 90}, 1, 2},
  };
  for (auto& c : cases) {
    SceneObject* o = Make("Card", {1, 2, 0});
    SpriteView* v = Sprite(o, {2, 1});
    o->SetEulerAngles(c.euler);
    BoxBounds b = v->bounds();
    EXPECT_NEAR(b.size().x, c.width, 1e-4f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    EXPECT_NEAR(b.size().y, c.height, 1e-4f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    ExpectVecNear(b.center, {1, 2, 0}, 1e-4f);
  }
  SceneObject* scaled = Make("Scaled");
  scaled->SetLocalScale({1.5f, -2, 1});  // a negative scale flips, the box stays positive
  SpriteView* v = Sprite(scaled, {2, 1});
  // 2 * 1.5 = 3 wide and 1 * |-2| = 2 high; a flat sprite has no depth.
  ExpectVecNear(v->bounds().size(), {3, 2, 0}, 1e-5f);
}

// The reference is read from the inside out: z is applied first, then x, then y. Another nesting
// gives a different result for angles such as {10, 20, 30}.
TEST_F(TransformTest, EulerAnglesComposeZThenXThenY) {
  const Vec3 angles[] = {{10, 20, 30}, {-40, 100, 250}, {80, -170, 5}, {0, 0, 130}, {33, 0, 0}};
  for (Vec3 a : angles) {
    Quat q = Quat::FromEuler(a);
    for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{0.3f, -0.5f, 2}})
      ExpectVecNear(q.Rotate(v), RotY(RotX(RotZ(v, a.z), a.x), a.y), 1e-4f, "z, then x, then y");
    // Reading the angles back gives the same rotation, with every angle in [0, 360).
    Vec3 back = q.ToEuler();
    for (float b : {back.x, back.y, back.z}) {
      EXPECT_GE(b, 0.f);
      EXPECT_LT(b, 360.f);
    }
    Quat again = Quat::FromEuler(back);
    // Reading back may give the opposite sign of the same rotation, so the absolute value of the
    // dot product is what must be 1.
    EXPECT_NEAR(std::fabs(again.Dot(q)), 1.f, 1e-5f);
  }
  // Inside (-90, 90) on x the angles themselves come back.
  Vec3 back = Quat::FromEuler({10, 200, 300}).ToEuler();
  ExpectVecNear(back, {10, 200, 300}, 1e-3f);
}

TEST_F(TransformTest, WorldEulerAnglesUnderATurnedParent) {
  SceneObject* parent = Make("Parent");
  parent->SetEulerAngles({0, 0, 40});
  SceneObject* child = Make("Child", {}, parent);
  // SetEulerAngles sets world angles, so under a parent at 40 the child's own turn is 130 - 40 =
  // 90.
  child->SetEulerAngles({0, 0, 130});
  EXPECT_NEAR(child->eulerAngles().z, 130.f, 1e-3f);
  EXPECT_NEAR(child->localEulerAngles().z, 90.f, 1e-3f);
}

TEST_F(TransformTest, FindLooksAtDirectChildrenByExactName) {
  SceneObject* bowl = Make("Bowl");
  SceneObject* ps = Make("PS", {}, bowl);
  Make("itemLayer", {}, bowl);
  SceneObject* deep = Make("Deep", {}, ps);
  EXPECT_EQ(bowl->Find("PS"), ps);
  EXPECT_EQ(bowl->Find("Deep"), nullptr) << "grandchildren are not searched";
  EXPECT_EQ(bowl->Find("ps"), nullptr);
  EXPECT_EQ(bowl->Find("PS "), nullptr);
  // FindPath follows slash-separated names down from this object, which is how a grandchild is
  // reached.
  EXPECT_EQ(bowl->FindPath("PS/Deep"), deep);
  EXPECT_EQ(bowl->GetChild(0), ps);
  EXPECT_EQ(bowl->GetChild(1)->name, "itemLayer");
  EXPECT_EQ(bowl->GetChild(2), nullptr);
  EXPECT_EQ(bowl->GetChild(-1), nullptr);
  EXPECT_EQ(deep->GetChild(0), nullptr);
}

TEST_F(TransformTest, CopyWhereTheSourceIs) {
  SceneObject* tray = Make("Tray", {1, 1, 0});
  tray->SetEulerAngles({0, 0, 45});
  SceneObject* ball = Make("Ball", {2, 0, 0}, tray);
  ball->SetEulerAngles({0, 0, 100});
  ball->SetLocalScale({0.5f, 0.5f, 1});
  ball->tag = "Dough";
  SpriteView* view = Sprite(ball, {1, 1});
  view->color = {1, 0, 0, 0.5f};
  Make("Shine", {0.1f, 0.2f, 0}, ball);

  const Vec3 sourceAt = ball->position();
  SceneObject* copy = engine().world.Copy(ball);
  EXPECT_NE(copy, ball);
  EXPECT_EQ(copy->parent(), tray);
  EXPECT_EQ(copy->name, "Ball");
  EXPECT_EQ(copy->tag, "Dough");
  ExpectVecNear(copy->position(), ball->position(), 1e-5f);
  // World angle: the copy keeps 100 under the tray at 45. Taking 100 for the local angle would
  // give 145.
  EXPECT_NEAR(copy->eulerAngles().z, 100.f, 1e-3f);
  EXPECT_EQ(copy->localScale(), ball->localScale());
  ASSERT_NE(copy->GetComponent<SpriteView>(), nullptr);
  EXPECT_NE(copy->GetComponent<SpriteView>(), view);
  EXPECT_EQ(copy->GetComponent<SpriteView>()->color, view->color);
  ASSERT_NE(copy->Find("Shine"), nullptr);
  EXPECT_NE(copy->Find("Shine"), ball->Find("Shine"));
  copy->SetPosition({-3, 0, 0});
  ExpectVecNear(ball->position(), sourceAt, 1e-5f, "the source stays");
}

TEST_F(TransformTest, CopyAtAPositionHasNoRotation) {
  SceneObject* tray = Make("Tray", {1, 1, 0});
  tray->SetEulerAngles({0, 0, 45});
  SceneObject* ball = Make("Ball", {2, 0, 0}, tray);
  ball->SetEulerAngles({10, 20, 100});
  SceneObject* copy = engine().world.Copy(ball, {-2, 1.5f, 0});
  EXPECT_EQ(copy->position(), Vec3(-2, 1.5f, 0));
  Quat r = copy->rotation();
  // w is the cosine of half the angle, so 1 or -1 means no turn; both the ball's own rotation and
  // the tray's 45 degrees must be gone.
  EXPECT_NEAR(std::fabs(r.w), 1.f, 1e-6f);
  EXPECT_EQ(copy->eulerAngles(), Vec3(0, 0, 0));
}

TEST_F(TransformTest, ACopiedScriptWakesAndStartsLikeANewOne) {
  SceneObject* o = Make("Spawner");
  o->AddComponent<Recorder>()->label = "S";
  engine().world.GoLive(o);
  d.Step();
  ASSERT_EQ(CountOf("S.Start"), 1);
  // From here the journal holds only new entries. The copy has the label S too, so a count of one
  // S.Awake or S.Start can come only from the copy, as the source has had both, while S.Update
  // counts one for each object.
  Journal().clear();
  SceneObject* copy = engine().world.Copy(o, {1, 0, 0});
  EXPECT_EQ(CountOf("S.Awake"), 1) << "the copy's script wakes when the copy is made";
  d.Step();
  EXPECT_EQ(CountOf("S.Start"), 1) << "and starts before its first update";
  EXPECT_EQ(CountOf("S.Update"), 2);
  EXPECT_LT(IndexOf("S.Start"), Journal().size());
  EXPECT_TRUE(copy->GetComponent<Recorder>()->started());
}

TEST_F(TransformTest, DestroyReadsAsNoneAtOnceAndFreesAtTheEndOfTheFrame) {
  SceneObject* bowl = Make("Bowl");
  SceneObject* ps = Make("PS", {}, bowl);
  Ref<SceneObject> bowlRef = bowl, psRef = ps;
  Ref<SpriteView> viewRef = Sprite(ps, {1, 1});
  size_t count = engine().world.objectCount();
  engine().world.Destroy(bowl);
  EXPECT_EQ(bowlRef.get(), nullptr);
  EXPECT_EQ(psRef.get(), nullptr) << "children go with their parent";
  EXPECT_EQ(viewRef.get(), nullptr) << "and so do their components";
  EXPECT_THROW(bowlRef->SetActive(false), NoneReference);
  EXPECT_EQ(engine().world.FindPath("Bowl"), nullptr);
  EXPECT_EQ(engine().world.objectCount(), count) << "still there until the frame ends";
  d.Step();
  // Bowl and its child PS make the two; the component on PS is not counted.
  EXPECT_EQ(engine().world.objectCount(), count - 2);
}

TEST_F(TransformTest, AScriptDestroyedEarlierInTheFrameGetsNoUpdate) {
  SceneObject* a = Make("A");
  SceneObject* b = Make("B");
  auto* ra = a->AddComponent<Recorder>();
  ra->label = "A";
  b->AddComponent<Recorder>()->label = "B";
  engine().world.GoLive(a);
  engine().world.GoLive(b);
  d.Step();
  Journal().clear();
  // Set after the first step, so both scripts have started and A, live first, updates before B.
  // Only one step follows, so b is not passed to Destroy again once it is freed.
  ra->onUpdate = [b](Recorder&) { engine().world.Destroy(b); };
  d.Step();
  EXPECT_EQ(CountOf("A.Update"), 1);
  EXPECT_EQ(CountOf("B.Update"), 0);
}

}  // namespace
}  // namespace ss::enginetest
