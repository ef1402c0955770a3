// Scene files: every kind of field bound by name, shared pieces, and the one clear
// message (file, object path, field) that stops a bad file without leftovers.
#include "platform/particles/particle_effect.h"
#include "platform/scene/scene_loader.h"
#include "test_scripts.h"

namespace ss::enginetest {
namespace {

// Scenes are loaded from text held in the test, so each bad scene stands beside the message
// expected of it. Half-built objects are told apart by scene id.
class SceneLoaderTest : public EngineTest {
 protected:
  // The path serves as the label that error messages must start with. The default id 50 is the one
  // the tests pass to LiveObjectsOfScene, so change both together or the leftover checks count
  // nothing.
  SceneLoadResult Load(const std::string& text, int sceneId = 50) {
    return SceneLoader(engine()).LoadText("tests/bad_scene.json", text, sceneId);
  }
  // Adds 1 for each walked object whose scene id matches, the comparison being used as a number.
  // Objects with other ids do not disturb the count.
  int LiveObjectsOfScene(int sceneId) {
    int n = 0;
    engine().world.Walk([&](SceneObject* o) {
      n += o->sceneId() == sceneId;
      return true;
    });
    return n;
  }
};

// A scene around one probe script with the given fields and extra objects.
std::string ProbeScene(const std::string& fields, const std::string& extra = "") {
  // The fields argument is a whole JSON object, braces included. The extra argument lands right
  // after Kitchen inside the "objects" list, so it must begin with a comma. The cases below lean
  // on the fixed objects: Pan has a sprite, while Pan/Lid and Kitchen have none, which is what
  // makes the "has no SpriteView" cases fail.
  return R"({ "objects": [
    { "name": "Pan", "sprite": { "image": "test/square.svg" },
      "children": [ { "name": "Lid" } ] },
    { "name": "Kitchen", "children": [ { "name": "Level", "script": { "class": "FieldProbe", "fields": )" +
         fields + R"( } } ] })" + extra + " ] }";
}

// Each row holds a label for failure output, a scene with one mistake, and pieces of text that
// must all appear in the single error line. The pieces are searched for separately, so their order
// and the words between them are free to change.
TEST_F(SceneLoaderTest, ErrorsNameTheFileTheObjectAndTheField) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> mentions;
  } cases[] = {
      {"unknown class",
       R"({ "objects": [ { "name": "Kitchen", "children": [ { "name": "Level", "script": { "class": "Baklava_9" } } ] } ] })",
       {"object \"Kitchen/Level\"", "unknown class \"Baklava_9\""}},
      {"unknown field", ProbeScene(R"({ "sped": 2 })"),
       {"object \"Kitchen/Level\"", "FieldProbe", "unknown field \"sped\""}},
      {"missing object", ProbeScene(R"({ "target": "Pan/Handle" })"),
       {"object \"Kitchen/Level\"", "FieldProbe.target", "no object \"Pan/Handle\""}},
      {"wrong type: a word for a number", ProbeScene(R"({ "speed": "fast" })"),
       {"object \"Kitchen/Level\"", "FieldProbe.speed", "expected a number"}},
      {"wrong type: a fraction for an integer", ProbeScene(R"({ "count": 2.5 })"),
       {"FieldProbe.count", "expected an integer"}},
      {"wrong type: a number for an object", ProbeScene(R"({ "target": 3 })"), {"FieldProbe.target", "expected a string"}},
      {"wrong type: an object for a list", ProbeScene(R"({ "items": "Pan" })"), {"FieldProbe.items", "expected a list"}},
      {"an element of a list", ProbeScene(R"({ "items": ["Pan", "Nowhere"] })"),
       {"FieldProbe.items[1]", "no object \"Nowhere\""}},
      {"object without the component", ProbeScene(R"({ "view": "Pan/Lid" })"),
       {"object \"Kitchen/Level\"", "FieldProbe.view", "\"Pan/Lid\" has no SpriteView"}},
      {"component list element without it", ProbeScene(R"({ "views": ["Pan", "Kitchen"] })"),
       {"FieldProbe.views[1]", "has no SpriteView"}},
      {"private field set", ProbeScene(R"({ "secret": 3 })"), {"FieldProbe.secret", "private"}},
      {"missing sprite file", ProbeScene("{}", R"(, { "name": "Bowl", "children": [ { "name": "Sugar", "sprite": { "image": "test/sugar.svg" } } ] })"),
       {"object \"Bowl/Sugar\"", "sprite.image", "sprites/test/sugar.svg"}},
      {"missing sprite for a field", ProbeScene(R"({ "picture": "test/nothing.svg" })"),
       {"FieldProbe.picture", "test/nothing.svg"}},
      {"missing sound", ProbeScene(R"({ "clip": "boom" })"), {"FieldProbe.clip", "sounds/boom.wav"}},
      {"unknown component key", ProbeScene("{}", R"(, { "name": "Bowl", "spirte": {} })"),
       {"object \"Bowl\"", "unknown key \"spirte\""}},
      {"unknown sprite key", ProbeScene("{}", R"(, { "name": "Bowl", "sprite": { "colour": "#fff" } })"),
       {"object \"Bowl\"", "sprite", "unknown key \"colour\""}},
      {"bad colour", ProbeScene(R"({ "tint": "#ff80zz" })"), {"FieldProbe.tint", "hex"}},
      {"missing prefab", ProbeScene("{}", R"(, { "prefab": "shared/oven.json", "name": "Oven" })"),
       {"prefab \"shared/oven.json\"", "cannot open"}},
      {"malformed prefab", ProbeScene("{}", R"(, { "prefab": "shared/broken_piece.json" })"),
       {"prefab \"shared/broken_piece.json\"", "not valid JSON"}},
      {"bad key under a prefab", ProbeScene("{}", R"(, { "prefab": "shared/test_piece.json", "name": "Piece2", "children": [ { "name": "PS", "particles": { "sped": 1 } } ] })"),
       {"object \"Piece2/PS\"", "unknown key \"sped\""}},
      {"unknown particle preset", ProbeScene("{}", R"(, { "name": "Fx", "particles": { "preset": "confetti" } })"),
       {"object \"Fx\"", "no preset \"confetti\""}},
      {"unknown animator default", ProbeScene("{}", R"(, { "name": "Anim", "animator": { "default": "Idle", "states": {} } })"),
       {"object \"Anim\"", "no state \"Idle\""}},
      {"unknown sorting layer", ProbeScene("{}", R"(, { "name": "Top", "sprite": { "layer": "Dragged" } })"),
       {"object \"Top\"", "unknown sorting layer \"Dragged\""}},
      {"object without a name", ProbeScene("{}", R"(, { "position": [1, 2] })"), {"no \"name\""}},
      {"malformed JSON", R"({ "objects": [ { "name": "Pan", } ] })", {"malformed JSON"}},
      // Not an empty scene: a scene says "objects": [] when it has none.
      {"no objects list", R"({ "comment": "a scene whose objects were lost" })", {"objects: missing"}},
      {"nothing at all", "{}", {"objects: missing"}},
  };
  // All rows load into the same world, one after another, and the journal is not cleared between
  // them. A script that woke in one row would therefore fail the rows after it too; look at the
  // first failing label.
  for (auto& c : cases) {
    SceneLoadResult r = Load(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    // Searching backwards from position 0 can match only at the very start, so this demands that
    // the message begins with the file name, not merely contains it.
    EXPECT_EQ(r.error.rfind("tests/bad_scene.json: ", 0), 0u) << c.what << ": " << r.error;
    for (auto& m : c.mentions) EXPECT_NE(r.error.find(m), std::string::npos) << c.what << ": " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what << ": one line";
    EXPECT_EQ(LiveObjectsOfScene(50), 0) << c.what << ": nothing of the half-built scene stays";
    EXPECT_TRUE(Journal().empty()) << c.what << ": no script of it woke";
  }
  // The count by id sees scene 50 only. After one more frame the total over the whole world must
  // be zero as well, which would also catch an object left under another id.
  d.Step();
  EXPECT_EQ(engine().world.objectCount(), 0u);
}

// A tree deeper than any scene needs is refused with one line, without running out
// of stack, however deep it goes; a deep but allowed tree still loads.
TEST_F(SceneLoaderTest, ObjectsNestedTooDeepAreRefused) {
  // Writes one object inside another, depth times, then closes them all. Each object opens a brace
  // and a bracket, so 64 objects nest 130 JSON levels deep, counting the outer object and its
  // list.
  auto nested = [](int depth) {
    std::string text = R"({ "objects": [ )";
    for (int i = 0; i < depth; ++i) text += R"({ "name": "N", "children": [ )";
    for (int i = 0; i < depth; ++i) text += " ] }";
    return text + " ] }";
  };
  // 65 is the first depth past the limit; 100000 is far enough that a loader or parser recursing
  // once per level without a limit could exhaust the stack.
  for (int depth : {65, 100000}) {
    SceneLoadResult r = Load(nested(depth));
    EXPECT_FALSE(r.ok) << depth;
    EXPECT_NE(r.error.find("tests/bad_scene.json"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("nested too deep"), std::string::npos) << r.error;
    EXPECT_EQ(LiveObjectsOfScene(50), 0);
  }
  // Together with 65 above, this pins the limit at exactly 64 objects. It comes last because a
  // successful load leaves its objects in scene 50, which would upset the zero counts in the loop.
  EXPECT_TRUE(Load(nested(64)).ok);
}

TEST_F(SceneLoaderTest, AFailedLoadFreesNothingOfTheRunningFrame) {
  // A script destroys an object and then loads a bad scene at once, in one update:
  // the destroyed object's script, later in this frame's order, must still be
  // safely skipped.
  SceneObject* first = Make("First");
  SceneObject* second = Make("Second");
  auto* r = first->AddComponent<Recorder>();
  r->label = "F";
  second->AddComponent<Recorder>()->label = "S";
  engine().world.GoLive(first);
  engine().world.GoLive(second);
  // A first frame runs with no hook set, so both objects are already live and updating when the
  // destroy and the failed load happen.
  d.Step();
  r->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    engine().world.Destroy(second);
    EXPECT_FALSE(Load(ProbeScene(R"({ "sped": 1 })")).ok);
  };
  // Drops what the first frame recorded, so the counts below cover only the frame with the failed
  // load in it.
  Journal().clear();
  d.Step();
  EXPECT_EQ(CountOf("F.Update"), 1);
  EXPECT_EQ(CountOf("S.Update"), 0);
  // First alone remains: Second is gone by the end of the frame, and the failed load added
  // nothing.
  EXPECT_EQ(engine().world.objectCount(), 1u);
}

// The expected values mirror the Fixture.Components scene, so an edit to that scene's probe fields
// has to be repeated here. References are compared by identity with objects looked up by path, so
// an equal-looking copy would not pass.
TEST_F(SceneLoaderTest, BindsEveryKindOfFieldByName) {
  ASSERT_TRUE(d.LoadScene("Fixture.Components"));
  auto* probe = d.Script<FieldProbe>();
  ASSERT_NE(probe, nullptr);
  SceneObject* plate = engine().world.FindPath("Plate");
  EXPECT_EQ(probe->target.get(), plate);
  EXPECT_EQ(probe->view.get(), plate->GetComponent<SpriteView>());
  EXPECT_EQ(probe->box.get(), plate->GetComponent<BoxCollider>());
  ASSERT_EQ(probe->items.size(), 3u);
  EXPECT_EQ(probe->items[0].get(), plate);
  EXPECT_EQ(probe->items[1].get(), engine().world.FindPath("Spinner/Glow"));
  // The null entry keeps its place, so the list still has three elements and the indices match
  // those written in the scene.
  EXPECT_EQ(probe->items[2].get(), nullptr) << "null leaves an element unset";
  ASSERT_EQ(probe->views.size(), 2u);
  EXPECT_EQ(probe->views[1].get(), engine().world.FindPath("Spinner")->GetComponent<SpriteView>());
  EXPECT_EQ(probe->numbers, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->count, 3);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->label, "hi");
  EXPECT_EQ(probe->point, Vec3(1, 2, 3));
  // Colour bytes become floats by dividing by 255, so a byte of 0x80 is 128/255, slightly more
  // than one half.
  EXPECT_EQ(probe->tint, (Color{1, 128 / 255.f, 0, 128 / 255.f}));
  EXPECT_EQ(probe->picture.image, "test/square.svg");
  ASSERT_NE(probe->clip, nullptr);
  EXPECT_EQ(probe->clip->name, "beep");
  EXPECT_EQ(probe->clip->frequency, 8000);
  EXPECT_NEAR(probe->clip->length(), 0.1f, 1e-6f);
  EXPECT_EQ(probe->anim.name, "Pop");
}

// Leaving out a reference is no error: the load succeeds and lists each such field with its object
// path.
TEST_F(SceneLoaderTest, ReferenceFieldsLeftOutAreReportedAsUnbound) {
  // An empty list counts as given, so "views" is not reported although it holds nothing, while
  // "items", left out entirely, is. The plain values speed and count are left out too and go
  // unreported.
  SceneLoadResult r = Load(ProbeScene(R"({ "target": "Pan", "views": [], "numbers": [] })"));
  ASSERT_TRUE(r.ok) << r.error;
  // Compared index by index, so the order matters as well as the names.
  std::vector<std::string> want = {"view", "box", "items", "picture", "clip", "anim"};
  ASSERT_EQ(r.unbound.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NE(r.unbound[i].find("Kitchen/Level"), std::string::npos) << r.unbound[i];
    EXPECT_NE(r.unbound[i].find("FieldProbe." + want[i]), std::string::npos) << r.unbound[i];
  }
}

// Finding the object under the entry's name shows the override took effect; the sprite and the PS
// child are then checked on that same object. The null checks stop the test before a missing part
// is dereferenced.
TEST_F(SceneLoaderTest, PrefabsLayTheEntrysKeysOverTheSharedPiece) {
  ASSERT_TRUE(d.LoadScene("Fixture.Components"));
  SceneObject* piece = engine().world.FindPath("PieceCopy");
  ASSERT_NE(piece, nullptr) << "the entry's name replaces the piece's";
  EXPECT_EQ(piece->position(), Vec3(2, -1, 0));
  ASSERT_NE(piece->GetComponent<SpriteView>(), nullptr);
  EXPECT_EQ(piece->GetComponent<SpriteView>()->sortingOrder, 2);
  SceneObject* ps = piece->Find("PS");
  ASSERT_NE(ps, nullptr);
  ASSERT_NE(ps->GetComponent<ParticleEffect>(), nullptr);
  EXPECT_EQ(ps->GetComponent<ParticleEffect>()->settings.burst, 12);
}

}  // namespace
}  // namespace ss::enginetest
