// A small scene with one object per component kind, loaded through the real loader
// and stepped: sprites, colliders, animator states, particles, lines, fills, text,
// buttons, audio, mask painting and the camera.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/mask_paint/mask_paint.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/camera.h"
#include "platform/render/line_drawer.h"
#include "platform/scene/scene_loader.h"
#include "test_scripts.h"

namespace ss::enginetest {
namespace {

// Loads a small scene before each test, looks up the components it needs by object path, changes
// them through their public members and checks what they report, mostly after stepping frames by a
// known time. Expected numbers come from the scene's own values, so editing that scene means
// recalculating them here. Sound counts add up over a test, so a later count includes the earlier
// ones. The camera's screen size is static and outlives a test, so a test that changes it has to
// put it back.
void ExpectVecNear(Vec3 a, Vec3 b, float tol, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

class ComponentsSceneTest : public EngineTest {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs against a
  // scene that did not load. The error count is only an expectation, and the body still runs when
  // it fails.
  void SetUp() override {
    ASSERT_TRUE(d.LoadScene("Fixture.Components"));
    EXPECT_EQ(d.errorCount(), 0u);
  }
  // A path that is not found records a failure and still returns null. Callers use the result
  // directly, so the path must exist in the scene.
  SceneObject* Obj(const std::string& path) {
    SceneObject* o = engine().world.FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  template <class T>
  T* Get(const std::string& path) {
    T* c = Obj(path)->GetComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
};

TEST_F(ComponentsSceneTest, SpriteAndColliderBoundsFollowTheTransform) {
  auto* view = Get<SpriteView>("Plate");
  EXPECT_EQ(view->color, (Color{1, 0.5f, 0.25f, 0.8f}));
  EXPECT_TRUE(view->flipX);
  EXPECT_FALSE(view->flipY);
  EXPECT_EQ(view->sortingLayerName, "Default");
  EXPECT_EQ(view->sortingOrder, 3);
  ExpectVecNear(view->bounds().center, {-3, 1.5f, 0}, 1e-5f);
  ExpectVecNear(view->bounds().size(), {3, 1, 0}, 1e-5f, "scaled by (2, 1)");
  auto* box = Get<BoxCollider>("Plate");
  // The collider's centre lies 0.5 to the right of the sprite's centre at x = -3. That is 0.25 in
  // the plate's own space, doubled by the x scale of 2.
  ExpectVecNear(box->bounds().center, {-2.5f, 1.5f, 0}, 1e-5f, "the collider's centre is scaled too");
  ExpectVecNear(box->bounds().size(), {2, 0.5f, 0}, 1e-5f);
  // The bounds stay aligned to the axes, so a quarter turn swaps the size from 2 x 0.5 to 0.5 x 2.
  // It also carries the centre's offset from (0.5, 0) to (0, 0.5), which moves the centre from
  // (-2.5, 1.5) to (-3, 2).
  Obj("Plate")->SetEulerAngles({0, 0, 90});
  ExpectVecNear(box->bounds().size(), {0.5f, 2, 0}, 1e-5f);
  ExpectVecNear(box->bounds().center, {-3, 2, 0}, 1e-5f);
}

TEST_F(ComponentsSceneTest, ThePicturesListedFromTheFileAreTheOnesDrawnAtTheirSizes) {
  // Read from the file alone, nothing built: each listed picture is drawn at that
  // size once its object shows.
  std::vector<ScenePicture> listed =
      SceneLoader(engine()).Pictures("Fixture.Components", static_cast<float>(Camera::screenHeight));
  ASSERT_FALSE(listed.empty());
  // Turns on the objects it visits, so that a picture whose object starts inactive can also be
  // found among the draw commands.
  engine().world.Walk([](SceneObject* o) {
    o->SetActive(true);
    return true;
  });
  DrawList list;
  engine().BuildDrawList(list);
  // One image command with the same name and a size within a hundredth of a pixel is enough.
  // Commands that match no listed picture are allowed.
  for (auto& p : listed) {
    bool drawn = false;
    for (auto& c : list.commands)
      drawn = drawn || (c.kind == DrawCommand::Image && c.image == p.image && std::fabs(c.pixelWidth - p.w) < 0.01f &&
                        std::fabs(c.pixelHeight - p.h) < 0.01f);
    EXPECT_TRUE(drawn) << p.image << " at " << p.w << " x " << p.h;
  }
  // The plate is scaled by two across; the shared piece's pictures come with it.
  const float ppu = static_cast<float>(Camera::screenHeight) / (2 * 3.2f);
  // With a screen height of 960, ppu is 960 / 6.4 = 150 pixels per world unit, so the plate's 3 x
  // 1 units must be listed as 450 x 150 pixels.
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const ScenePicture& p) {
    return p.image == "test/square.svg" && std::fabs(p.w - 3 * ppu) < 0.01f && std::fabs(p.h - ppu) < 0.01f;
  }));
  EXPECT_TRUE(SceneLoader(engine()).Pictures("Fixture.Missing", 960).empty());
}

TEST_F(ComponentsSceneTest, DragLayerDrawsAboveDefaultWhateverTheOrder) {
  auto* plate = Get<SpriteView>("Plate");
  auto* spinner = Get<SpriteView>("Spinner");
  // The draw commands are told apart by colour alone, so the spinner gets one that differs from
  // the plate's.
  spinner->color = {0, 1, 0, 1};
  // Builds a fresh draw list on each call, so changes made just before are seen. Returns the
  // position of the first image command with exactly this colour, or -1 when there is none; a
  // higher position is drawn later and so on top.
  auto drawIndex = [&](Color c) {
    DrawList list;
    engine().BuildDrawList(list);
    for (size_t i = 0; i < list.commands.size(); ++i)
      if (list.commands[i].kind == DrawCommand::Image && list.commands[i].color == c) return static_cast<int>(i);
    return -1;
  };
  Color plateColor = plate->color;
  EXPECT_LT(drawIndex(spinner->color), drawIndex(plateColor)) << "order 0 below order 3";
  spinner->sortingOrder = 10;
  EXPECT_GT(drawIndex(spinner->color), drawIndex(plateColor));
  plate->sortingLayerName = "Drag_Layer";
  // An order of -5 is far below the spinner's 10, so only the layer can now put the plate on top.
  plate->sortingOrder = -5;
  EXPECT_GT(drawIndex(plateColor), drawIndex(spinner->color)) << "a held item is drawn above everything";
  plate->color = {3, -1, 0.5f, 2};
  EXPECT_EQ(plate->color.r, 3.f) << "the game's colour is kept unclamped";
  // Each channel is limited to 0..1 in the command: 3 becomes 1, -1 becomes 0, 2 becomes 1 and 0.5
  // stays. Finding this exact colour proves the clamping.
  EXPECT_GE(drawIndex({1, 0, 0.5f, 1}), 0) << "and clamped only when drawn";
}

TEST_F(ComponentsSceneTest, AnimatorPlaysItsDefaultStateFreezesAndSwitches) {
  auto* anim = Get<Animator>("Spinner");
  SceneObject* spinner = Obj("Spinner");
  SceneObject* glow = Obj("Spinner/Glow");
  EXPECT_EQ(anim->currentState(), "Idle") << "the default state plays when enabled";
  d.StepSeconds(0.5f);
  // Idle moves the spinner 2 units per second. One frame of 1/60 s moves it about 0.033, so the
  // tolerance of 0.05 allows for a single frame of difference.
  EXPECT_NEAR(spinner->localPosition().x, 1.f, 0.05f);
  anim->SetEnabled(false);
  d.StepSeconds(0.5f);
  EXPECT_NEAR(spinner->localPosition().x, 1.f, 0.05f) << "disabled: frozen";
  anim->SetEnabled(true);
  d.StepSeconds(0.25f);
  EXPECT_NEAR(spinner->localPosition().x, 1.5f, 0.05f) << "enabled: resumes where it was";
  // The state has now played 0.5 + 0.25 + 0.5 = 1.25 s, without the time it was disabled. It wraps
  // after 1 s, which leaves 0.25 s and x = 0.5.
  d.StepSeconds(0.5f);
  EXPECT_NEAR(spinner->localPosition().x, 0.5f, 0.05f) << "a looping state wraps";

  anim->Play("Pop");
  EXPECT_EQ(anim->currentState(), "Pop");
  // No frame is stepped between Play and these checks, so Play itself has to apply the first pose,
  // to the child object as well.
  EXPECT_EQ(spinner->localScale(), Vec3(1, 1, 1)) << "played at once";
  EXPECT_FALSE(glow->activeSelf());
  d.StepSeconds(0.3f);
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_NEAR(spinner->localScale().x, 1.6f, 0.05f);
  d.StepSeconds(0.5f);
  EXPECT_EQ(spinner->localScale(), Vec3(2, 2, 2));
  EXPECT_TRUE(anim->isFinished());
  d.Step(10);
  EXPECT_EQ(spinner->localScale(), Vec3(2, 2, 2)) << "holds its last pose";

  // Switching the object off and on restarts the animator, whereas disabling just the component,
  // as above, keeps its place.
  spinner->SetActive(false);
  spinner->SetActive(true);
  EXPECT_EQ(anim->currentState(), "Idle") << "enabled again: back to the default state";

  // An unknown state name costs one logged error and leaves the current state playing. The count
  // is compared with a baseline so that earlier errors do not matter.
  size_t errors = d.errorCount();
  anim->Play("Dance");
  EXPECT_EQ(d.errorCount(), errors + 1);
  EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(ComponentsSceneTest, ParticlesComeFromThePresetAndPlayWithTheirChildren) {
  auto* fx = Get<ParticleEffect>("Sparkles");
  auto* inner = Get<ParticleEffect>("Sparkles/Inner");
  EXPECT_EQ(fx->settings.burst, 12) << "from the preset";
  EXPECT_EQ(fx->settings.sortingOrder, 7);
  EXPECT_FLOAT_EQ(fx->settings.lifetimeMin, 0.3f) << "the scene's own key wins";
  EXPECT_FLOAT_EQ(inner->settings.lifetimeMin, 0.5f);
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  // The burst is looked at after a frame has run, since Play alone is not expected to have emitted
  // it yet.
  d.Step();
  EXPECT_EQ(fx->particles().size(), 12u);
  EXPECT_EQ(inner->particles().size(), 12u) << "child effects play too";
  // 0.35 s lies between the two lifetimes, so the outer effect must be empty while the inner one
  // still has particles.
  d.StepSeconds(0.35f);
  EXPECT_TRUE(fx->particles().empty()) << "lifetime 0.3 s";
  EXPECT_FALSE(inner->particles().empty()) << "lifetime 0.5 s";

  // A stream: stopping ends the emission, live particles run their course.
  fx->settings.loop = true;
  fx->settings.rate = 120;
  // Without a burst the particles come from the rate alone: 120 per second for 0.2 s gives about
  // 24, and none has reached the shortest lifetime of 0.3 s. The check for more than 15 leaves
  // room for frame rounding.
  fx->settings.burst = 0;
  fx->Play();
  d.StepSeconds(0.2f);
  size_t alive = fx->particles().size();
  EXPECT_GT(alive, 15u);
  fx->Stop();
  EXPECT_FALSE(fx->isEmitting());
  d.Step(3);
  EXPECT_GT(fx->particles().size(), 0u);
  EXPECT_LE(fx->particles().size(), alive);
  // isEmitting turns false with Stop, but isPlaying is expected to be false only here, once the
  // last particle has died.
  d.StepSeconds(0.35f);
  EXPECT_TRUE(fx->particles().empty());
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ComponentsSceneTest, LinePointsFillTextAndCamera) {
  auto* line = Get<LineDrawer>("Guide");
  ExpectVecNear(line->WorldPoint(1), {1, 0, 0}, 1e-6f, "points in the object's space");
  line->SetPosition(1, {0.5f, 0.5f, 0});
  // The local point (0.5, 0.5) reads back one unit lower because the object's own placement is
  // applied to it.
  ExpectVecNear(line->WorldPoint(1), {0.5f, -0.5f, 0}, 1e-6f);
  EXPECT_EQ(line->points.size(), 3u);

  auto* bar = Get<FillImage>("Bar");
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
  // Both comparisons are false for NaN, so a stored NaN would fail them. The valid 0.5 comes last
  // to show that a normal value is still accepted after the bad ones.
  for (float v : {1.01f, 7.f, -0.2f, std::numeric_limits<float>::quiet_NaN(), 0.5f}) {
    bar->SetFillAmount(v);
    EXPECT_GE(bar->fillAmount(), 0.f) << v;
    EXPECT_LE(bar->fillAmount(), 1.f) << v;
  }
  EXPECT_EQ(bar->fillAmount(), 0.5f);

  auto* label = Get<UIText>("Label");
  EXPECT_EQ(label->text, "Hello");

  Camera* cam = engine().mainCamera();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->object()->tag, "MainCamera");
  // The z of a screen point is its distance from the camera, so 0 gives the camera's own z of -10
  // and 10 gives the plane at 0. The 1440 x 960 pixels cover 9.6 x 6.4 units, centred on the
  // origin.
  ExpectVecNear(cam->ScreenToWorldPoint({0, 0, 0}), {-4.8f, -3.2f, -10}, 1e-4f);
  ExpectVecNear(cam->ScreenToWorldPoint({1440, 960, 10}), {4.8f, 3.2f, 0}, 1e-4f);
  // Another screen shape stretches the same world rectangle.
  Camera::screenWidth = 1000;
  Camera::screenHeight = 1000;
  ExpectVecNear(cam->ScreenToWorldPoint({1000, 500, 0}), {4.8f, 0, -10}, 1e-4f);
  ExpectVecNear(cam->WorldToScreenPoint({-4.8f, 3.2f, 0}), {0, 1000, 10}, 1e-3f);
  // These are static members, so without restoring them later tests would run with a 1000 x 1000
  // screen.
  Camera::screenWidth = 1440;
  Camera::screenHeight = 960;
}

TEST_F(ComponentsSceneTest, AButtonClicksOnPressAndReleaseOnIt) {
  auto* button = Get<UIButton>("OkButton");
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  // The edge point is 0.49 and 0.29 from the centre and must still count as on the button. The
  // origin serves as a point outside it.
  const Vec3 on = Obj("OkButton")->position(), edge = on + Vec3{0.49f, 0.29f, 0}, off{0, 0, 0};
  SceneObject* poller = Make("Poller");
  // The recorder polls the pointer like a game script, which later shows that a button does not
  // swallow the press.
  auto* rec = poller->AddComponent<Recorder>();
  engine().world.GoLive(poller);
  d.Step();
  // A click needs both the press and the release on the button; where the pointer goes in between
  // does not matter.
  struct Case {
    const char* what;
    std::function<void()> gesture;
    int clicks;
  } cases[] = {
      {"press and release on it", [&] { d.Press(on); d.Release(); }, 1},
      {"on its very edge", [&] { d.Press(edge); d.Release(); }, 1},
      {"a tap within one frame", [&] { d.Tap(on); }, 1},
      {"pressed on it, released off it", [&] { d.Press(on); d.Move(off); d.Release(); }, 0},
      {"pressed off it, released on it", [&] { d.Press(off); d.Move(on); d.Release(); }, 0},
      {"slides off and back", [&] { d.Press(on); d.Move(off); d.Move(on); d.Release(); }, 1},
  };
  for (auto& c : cases) {
    // All cases share the listener's counter, so it starts from zero each time. The extra frame
    // after the gesture would let a late or repeated click show up.
    clicks = 0;
    c.gesture();
    d.Step();
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
  d.Press(on);
  EXPECT_TRUE(rec->sawDown) << "the press on a button is seen by scripts too";
  EXPECT_TRUE(button->pressed);
  d.Release();
  EXPECT_FALSE(button->pressed);

  clicks = 0;
  button->interactable = false;
  d.Press(on);
  d.Release();
  EXPECT_EQ(clicks, 0) << "not interactable";
  button->interactable = true;
  Obj("OkButton")->SetActive(false);
  d.Tap(on);
  EXPECT_EQ(clicks, 0) << "inactive";
}

TEST_F(ComponentsSceneTest, AudioSourcePlaysOnAwakeLoopsAndStops) {
  auto* speaker = Get<AudioSource>("Speaker");
  EXPECT_EQ(d.CountSounds("effect", "beep"), 1) << "played on awake";
  EXPECT_TRUE(speaker->isPlaying());
  // 0.15 s is longer than the 0.1 s clip, so a source that does not loop must have gone quiet by
  // itself.
  d.StepSeconds(0.15f);
  EXPECT_FALSE(speaker->isPlaying()) << "a 0.1 s clip has ended";
  speaker->loop = true;
  speaker->Play();
  // A looping play is traced as "loop" and not as "effect", which keeps it out of the effect count
  // below.
  EXPECT_EQ(d.CountSounds("loop", "beep"), 1);
  d.StepSeconds(1.f);
  EXPECT_TRUE(speaker->isPlaying());
  speaker->Stop();
  EXPECT_EQ(d.CountSounds("stop_loop", "beep"), 1);
  EXPECT_FALSE(speaker->isPlaying());
  speaker->PlayOneShot(speaker->clip);
  speaker->PlayOneShot(speaker->clip);
  // One sound from waking plus the two one-shots make 3.
  EXPECT_EQ(d.CountSounds("effect", "beep"), 3) << "one-shots overlap";
}

TEST_F(ComponentsSceneTest, AStopIsTracedOnlyForALoopThatWasSounding) {
  auto* speaker = Get<AudioSource>("Speaker");
  d.StepSeconds(0.15f);  // the awake beep is over
  speaker->loop = true;
  speaker->Stop();  // a looping source that plays nothing
  speaker->loop = false;
  // The voice starts as a one-shot because loop is false at this moment. Setting loop afterwards
  // does not change what is sounding, so the Stop leaves no record.
  speaker->Play();
  speaker->loop = true;
  speaker->Stop();  // its voice is a one-shot
  EXPECT_EQ(d.CountSounds("stop_loop"), 0);

  // The loop flag is still true from above, so this play does start a loop, and only the first of
  // the two stops is traced.
  speaker->Play();
  d.Step();
  speaker->Stop();
  speaker->Stop();  // already quiet
  EXPECT_EQ(d.CountSounds("stop_loop", "beep"), 1);

  speaker->Play();
  Obj("Speaker")->SetActive(false);  // hiding it silences the voice
  Obj("Speaker")->SetActive(true);
  speaker->Stop();
  // The count stays at 1: neither the hiding nor the Stop after it adds a record.
  EXPECT_EQ(d.CountSounds("stop_loop"), 1);

  speaker->Play();
  speaker->clip = nullptr;  // the record names what was sounding
  speaker->Stop();
  EXPECT_EQ(d.CountSounds("stop_loop", "beep"), 2);
  // The total equals the count for "beep", so no stop was recorded under another name.
  EXPECT_EQ(d.CountSounds("stop_loop"), 2);
}

TEST_F(ComponentsSceneTest, MaskIsPaintedByTheHeldPointerUntilStopTouch) {
  auto* mask = Get<MaskPainting>("Cake");
  const Vec3 centre = Obj("Cake")->position();
  EXPECT_EQ(mask->Coverage(), 0.f);
  d.Press({3, 2.5f, 0});  // far from the cake
  d.Release();
  EXPECT_EQ(mask->Coverage(), 0.f);
  d.Press(centre);
  float dab = mask->Coverage();
  EXPECT_GT(dab, 0.f);
  // Moving while held paints along the way, so the coverage grows beyond the single dab left by
  // the press.
  d.Move(centre + Vec3{0.8f, 0.3f, 0});
  float stroke = mask->Coverage();
  EXPECT_GT(stroke, dab);
  d.Release();
  d.Move(centre + Vec3{-0.8f, -0.3f, 0});
  EXPECT_EQ(mask->Coverage(), stroke) << "a pointer that is not held paints nothing";

  mask->stopTouch = true;
  d.Drag(centre + Vec3{-0.8f, 0, 0}, centre + Vec3{0.8f, 0, 0}, 6);
  d.Release();
  EXPECT_EQ(mask->Coverage(), stroke) << "stop-touch set: no painting";
  // The stop-touch flag is still set here; it blocks the pointer but not Clear.
  mask->Clear();
  EXPECT_EQ(mask->Coverage(), 0.f) << "cleared to its clearing image";
}

}  // namespace
}  // namespace ss::enginetest
