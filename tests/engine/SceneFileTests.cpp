/*
 * Loads scenes from JSON text and from files, then checks the objects built, the references
 * between them and the wording of errors for bad input. Build registers a builder under one scene
 * name and loads it; LoadError wraps Build and turns an exception into its message, so error tests
 * can be tables of a text and the words expected in the message. The component types near the top
 * describe their fields by name, and those names are the keys the texts use and the error paths
 * repeat. The last two tests drive the codec directly, without a scene.
 */
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/data/JsonCodec.h"
#include "engine/data/SceneFile.h"
#include "engine/io/Files.h"
#include "engine/math/Math.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

// The number tests depend on these values: a mood of 5 reads as Angry while 7 belongs to no
// member, and sides may be 3, which is Left and Right together, but not 4, a bit that no flag
// owns.
REFLECT_ENUM(Mood, int, Calm = 0, Angry = 5)
REFLECT_FLAGS(Sides, int, None = 0, Left = 1, Right = 2)

struct Tuning {
  float min = 0, max = 1;
  bool operator==(const Tuning&) const = default;
  static void DescribeType(Reflect::TypeBuilder<Tuning>& t) {
    t.Field("min", &Tuning::min);
    t.Field("max", &Tuning::max);
  }
};

// Mixes the kinds of field a file can fill: vector, colour, enum, nested record, list, and handles
// to a component and to an object. A key that is not described here, such as "speed", makes the
// load fail.
class Beacon : public Component {
 public:
  Vector3 offset;
  Color tint = Color::white();
  Mood mood = Mood::Calm;
  Tuning range;
  std::vector<int> steps;
  Handle<Beacon> next;
  Handle<GameObject> focus;
  static void DescribeType(Reflect::TypeBuilder<Beacon>& t) {
    t.Base<Component>();
    t.Field("offset", &Beacon::offset);
    t.Field("tint", &Beacon::tint);
    t.Field("mood", &Beacon::mood);
    t.Field("range", &Beacon::range);
    t.Field("steps", &Beacon::steps);
    t.Field("next", &Beacon::next);
    t.Field("focus", &Beacon::focus);
  }
};

// References reached only through setters: a handle, a record holding
// one, a list of them.
struct Pair {
  Handle<GameObject> first;
  int weight = 0;
  static void DescribeType(Reflect::TypeBuilder<Pair>& t) {
    t.Field("first", &Pair::first);
    t.Field("weight", &Pair::weight);
  }
};

class Relay : public Component {
 public:
  GameObject* target() const { return target_.Get(); }
  const Pair& pair() const { return pair_; }
  const std::vector<Handle<GameObject>>& hops() const { return hops_; }
  Sides sides = Sides::None;
  double gain = 0;
  static void DescribeType(Reflect::TypeBuilder<Relay>& t) {
    t.Base<Component>();
    // The getter returns a copy, so changing what it returned does not change the component. A
    // value arrives only through the setter, and that includes a reference resolved after the rest
    // was read.
    t.Property(
        "target", [](const Relay& r) { return r.target_; },
        [](Relay& r, const Handle<GameObject>& h) { r.target_ = h; });
    t.Property(
        "pair", [](const Relay& r) { return r.pair_; }, [](Relay& r, const Pair& p) { r.pair_ = p; });
    t.Property(
        "hops", [](const Relay& r) { return r.hops_; },
        [](Relay& r, const std::vector<Handle<GameObject>>& h) { r.hops_ = h; });
    t.Field("sides", &Relay::sides);
    t.Field("gain", &Relay::gain);
  }

 private:
  Handle<GameObject> target_;
  Pair pair_;
  std::vector<Handle<GameObject>> hops_;
};

// A type that holds itself: documents of it nest as deep as they like.
struct Node {
  // A vector may name its element type while that type is still incomplete, which is what lets the
  // record contain itself.
  std::vector<Node> kids;
  static void DescribeType(Reflect::TypeBuilder<Node>& t) { t.Field("kids", &Node::kids); }
};

}  // namespace

// Registered are the types that a file names under "type". Tuning and Pair are reached through the
// fields that hold them, and Node is passed to the codec directly.
REGISTER_TYPE(Beacon)
REGISTER_TYPE(Relay)

class SceneFileTest : public EngineTest {
 protected:
  // The builder keeps only the pointer and parses when the scene loads, so text must stay alive
  // until LoadScene returns. Callers look for the objects straight afterwards, which works because
  // a load made outside a frame is done at once. Each call registers the same name again, so the
  // newest builder has to replace the one before.
  void Build(const char* text) {
    SceneManager::RegisterScene("FromJson",
                                [text](Scene& s) { SceneFile::BuildScene(Json::parse(text), s, "test.json"); });
    SceneManager::LoadScene("FromJson");
  }
  // An empty result means that the scene loaded.
  std::string LoadError(const char* text) {
    try {
      Build(text);
    } catch (const std::exception& e) {
      // The message is read as a C string, so a raw NUL in it would end it here and the words
      // after it would not be found.
      return e.what();
    }
    return "";
  }
};

TEST_F(SceneFileTest, ObjectsComponentsFieldsAndReferences) {
  // Tower refers to its own child and to Ground, both of which come later in the text, so a
  // reference can be resolved only after the objects are built. Vectors appear in both accepted
  // forms, as an array and as an object with x, y and z.
  Build(R"({"objects": [
    {"name": "Tower", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Beacon", "fields": {
        "offset": {"x": 1, "y": 0, "z": -1}, "tint": [1, 0, 0, 1], "mood": "Angry",
        "range": {"min": 2, "max": 4}, "steps": [3, 1, 2],
        "next": {"ref": "Tower/Top", "component": "Beacon"}, "focus": "Ground"}}],
     "children": [{"name": "Top", "active": false, "components": [{"type": "Beacon", "enabled": false}]}]},
    {"name": "Ground"}]})");
  GameObject* tower = GameObject::Find("Tower");
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->layer(), 3);
  EXPECT_EQ(tower->transform().position(), Vector3(1, 2, 3));
  auto* b = tower->GetComponent<Beacon>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->offset, Vector3(1, 0, -1));
  EXPECT_EQ(b->tint, Color::red());
  EXPECT_EQ(b->mood, Mood::Angry);
  EXPECT_EQ(b->range, (Tuning{2, 4}));
  EXPECT_EQ(b->steps, (std::vector<int>{3, 1, 2}));
  GameObject* top = tower->transform().Find("Top")->gameObject();
  EXPECT_FALSE(top->activeSelf());
  // The reference resolves although its target is disabled and sits on an inactive object.
  EXPECT_EQ(b->next.Get(), top->GetComponent<Beacon>());
  EXPECT_FALSE(top->GetComponent<Beacon>()->enabled());
  EXPECT_EQ(b->focus.Get(), GameObject::Find("Ground"));
}

TEST_F(SceneFileTest, AnIndexPicksOneOfSeveralComponentsOfAKind) {
  // The index counts from 0 among the components of the named class on that object. The first
  // Beacon asks for 2 and gets the third, which is listed after it; the second asks for 0 and gets
  // the first.
  Build(R"({"objects": [
    {"name": "Pair", "components": [{"type": "Beacon", "fields": {
        "next": {"ref": "Pair", "component": "Beacon", "index": 2}}},
      {"type": "Beacon", "fields": {"next": {"ref": "Pair", "component": "Beacon", "index": 0}}},
      {"type": "Beacon", "fields": {"mood": "Angry"}}]}]})");
  std::vector<Beacon*> beacons = GameObject::Find("Pair")->GetComponents<Beacon>();
  ASSERT_EQ(beacons.size(), 3u);
  EXPECT_EQ(beacons[0]->next.Get(), beacons[2]);
  EXPECT_EQ(beacons[1]->next.Get(), beacons[0]);
  // Index 1 is past the single Beacon on A, index 0 comes without a component class, and -1 lies
  // below the range. The first has a valid form and fails only when it is looked up, so its
  // message names the object; the other two are wrong in themselves.
  const char* bad[] = {R"({"objects": [{"name": "A", "components": [{"type": "Beacon", "fields": {
                           "next": {"ref": "A", "component": "Beacon", "index": 1}}}]}]})",
                       R"({"objects": [{"name": "A", "components": [{"type": "Beacon", "fields": {
                           "next": {"ref": "A", "index": 0}}}]}]})",
                       R"({"objects": [{"name": "A", "components": [{"type": "Beacon", "fields": {
                           "next": {"ref": "A", "component": "Beacon", "index": -1}}}]}]})"};
  EXPECT_NE(LoadError(bad[0]).find("objects[0].components[0].fields.next: the object at 'A' has no component 1 of "
                                   "the referenced kind"),
            std::string::npos)
      << LoadError(bad[0]);
  EXPECT_NE(LoadError(bad[1]).find("fields.next.index: index must be 0..255 and come with a component class"),
            std::string::npos)
      << LoadError(bad[1]);
  EXPECT_NE(LoadError(bad[2]).find("index must be"), std::string::npos);
}

TEST_F(SceneFileTest, ErrorsNameTheFileAndThePlace) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // The expected words may stand anywhere in the message. Paths go down to the list element, as in
  // steps[0]. Layer 40 is beyond 31, which a later test loads as valid.
  const Case cases[] = {
      {R"({"objects": [{"components": [{"type": "Nope"}]}]})",
       "test.json: objects[0].components[0].type: unknown component type 'Nope'"},
      {R"({"objects": [{"components": [{"type": "Beacon", "fields": {"speed": 1}}]}]})",
       "objects[0].components[0].fields.speed: unknown field of Beacon"},
      {R"({"objects": [{"components": [{"type": "Beacon", "fields": {"mood": "Sad"}}]}]})",
       "'Sad' is not a member of Mood"},
      {R"({"objects": [{"components": [{"type": "Beacon", "fields": {"steps": [1.5]}}]}]})",
       "fields.steps[0]: expected a whole number"},
      {R"({"objects": [{"components": [{"type": "Beacon", "fields": {"next": "Gone"}}]}]})",
       "no object at path 'Gone'"},
      {R"({"objects": [{"colour": 1}]})", "objects[0].colour: unknown key of an object"},
      {R"({"objects": [{"layer": 40}]})", "objects[0].layer: expected a layer number"},
  };
  for (const Case& c : cases) {
    std::string error = LoadError(c.json);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
  }
}

// A reference in a property used to be resolved into the temporary the
// property was read into, after that was gone.
TEST_F(SceneFileTest, ReferencesThroughPropertiesReachTheComponent) {
  // A bare path is enough for a component reference: connectedBody refers to a Rigidbody, so
  // "Frame" must give the Rigidbody on that object. Door comes before Frame, so the property can
  // get its value only after both exist.
  Build(R"({"objects": [
    {"name": "Door", "components": [{"type": "Rigidbody"},
      {"type": "HingeJoint", "fields": {"connectedBody": "Frame", "anchor": [0, 1, 0]}}]},
    {"name": "Frame", "components": [{"type": "Rigidbody"}]},
    {"name": "Hub", "components": [{"type": "Relay", "fields": {
      "target": "Frame", "pair": {"first": "Door", "weight": 3}, "hops": ["Door", "Frame", null]}}]}]})");
  GameObject* door = GameObject::Find("Door");
  GameObject* frame = GameObject::Find("Frame");
  ASSERT_NE(door, nullptr);
  ASSERT_NE(frame, nullptr);
  auto* hinge = door->GetComponent<HingeJoint>();
  ASSERT_NE(hinge, nullptr);
  EXPECT_EQ(hinge->connectedBody(), frame->GetComponent<Rigidbody>());
  EXPECT_EQ(hinge->anchor(), Vector3(0, 1, 0));
  auto* relay = GameObject::Find("Hub")->GetComponent<Relay>();
  EXPECT_EQ(relay->target(), frame);
  EXPECT_EQ(relay->pair().first.Get(), door);
  EXPECT_EQ(relay->pair().weight, 3);
  // A null in the list keeps its place as an empty handle, so the size is 3 and not 2. The
  // assertion also stops the test before it indexes a shorter list.
  ASSERT_EQ(relay->hops().size(), 3u);
  EXPECT_EQ(relay->hops()[0].Get(), door);
  EXPECT_EQ(relay->hops()[1].Get(), frame);
  EXPECT_EQ(relay->hops()[2].Get(), nullptr);
}

TEST_F(SceneFileTest, NumbersMustFitTheirField) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Several of these would look valid after a careless conversion: 4294967296 is 2^32 and becomes
  // 0 when cut to 32 bits, and 18446744073709551615 is 2^64 - 1, which becomes -1 as a signed
  // number. The largest float is about 3.4028e38, so 1e39 and -3.5e38 both fall outside.
  const Case cases[] = {
      {R"({"objects": [{"layer": 4294967296}]})", "test.json: objects[0].layer: expected a layer number"},
      {R"({"objects": [{"layer": -1}]})", "objects[0].layer: expected a layer number"},
      {R"({"objects": [{"layer": 18446744073709551615}]})", "objects[0].layer: expected a layer number"},
      {R"({"objects": [{"components": [{"type": "Beacon", "fields": {"mood": 7}}]}]})",
       "test.json: objects[0].components[0].fields.mood: 7 is not a member of Mood"},
      {R"({"objects": [{"components": [{"type": "Beacon", "fields": {"mood": 18446744073709551615}}]}]})",
       "fields.mood: 18446744073709551615 is not a member of Mood"},
      {R"({"objects": [{"components": [{"type": "Relay", "fields": {"sides": 4}}]}]})",
       "fields.sides: 4 is not a set of flags of Sides"},
      {R"({"objects": [{"components": [{"type": "Beacon", "fields": {"offset": [1e39, 0, 0]}}]}]})",
       "fields.offset[0]: number out of range: 1e+39 is beyond the range of a float"},
      {R"({"objects": [{"position": [0, -3.5e38, 0]}]})", "objects[0].position[1]: number out of range"},
      {R"({"objects": [{"components": [{"type": "Beacon", "fields": {"steps": [4294967296]}}]}]})",
       "fields.steps[0]: number out of range: 4294967296 does not fit a signed 32-bit whole number"},
  };
  for (const Case& c : cases) {
    std::string error = LoadError(c.json);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
  }
  // Values at or near the edge that must still load: layer 31, both flags as 1 + 2 = 3, a mood
  // given by number, and 3.4e38, just under the largest float.
  Build(R"({"objects": [{"name": "Ok", "layer": 31, "components": [{"type": "Relay", "fields": {"sides": 3}},
    {"type": "Beacon", "fields": {"mood": 5, "offset": [3.4e38, 0, 0]}}]}]})");
  GameObject* ok = GameObject::Find("Ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->layer(), 31);
  EXPECT_EQ(ok->GetComponent<Relay>()->sides, Sides::Left | Sides::Right);
  EXPECT_EQ(ok->GetComponent<Beacon>()->mood, Mood::Angry);
}

// A scene nested as deep as this once overflowed the stack.
TEST_F(SceneFileTest, DeepNestingIsAnErrorNamingTheFile) {
  // Depth d gives d + 1 objects, each inside the one before: nested(2) puts its {} at the third
  // level. A limit of 100 levels therefore falls between depth 99 and depth 100.
  auto nested = [](int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
  };
  std::string deep = nested(20000);
  std::string error = LoadError(deep.c_str());
  // With position 0, rfind can match only at the very start, so this checks that the message
  // begins with the scene, the file and the path.
  EXPECT_EQ(error.rfind("Failed to load scene 'FromJson': test.json: objects[0].children[0]", 0), 0u) << error;
  EXPECT_NE(error.find("objects nest deeper than 100 levels"), std::string::npos) << error;
  // Each level adds ".children[0]", 12 characters, so a full path 100 levels deep would take about
  // 1200. Staying under 400 means that the path is shortened.
  EXPECT_LT(error.size(), 400u);
  std::string deepest = nested(99);  // the root and 99 levels of children
  EXPECT_EQ(LoadError(deepest.c_str()), "");
  std::string tooDeep = nested(100);
  EXPECT_NE(LoadError(tooDeep.c_str()).find("nest deeper"), std::string::npos);
}

// Keys and names from the file are quoted with their control bytes spelled
// out, and a NUL does not end the message early.
TEST_F(SceneFileTest, MessagesEscapeWhatTheyQuote) {
  std::string error = LoadError("{\"objects\": [{\"col\\u0000our\\n\": 1}]}");
  EXPECT_NE(error.find("objects[0].col\\0our\\n: unknown key of an object"), std::string::npos) << error;
  error = LoadError("{\"objects\": [{\"components\": [{\"type\": \"Be\\u001bacon\"}]}]}");
  EXPECT_NE(error.find("unknown component type 'Be\\x1Bacon'"), std::string::npos) << error;
  // A raw literal, so the JSON escape needs only one backslash here.
  error = LoadError(R"({"objects": [{"components": [{"type": "Beacon", "fields": {"next": "a\u0000b"}}]}]})");
  EXPECT_NE(error.find("no object at path 'a\\0b'"), std::string::npos) << error;
  EXPECT_EQ(error.find('\0'), std::string::npos);
}

TEST_F(SceneFileTest, ScenesAndTemplatesLoadFromTheDataFolder) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("scenefile-" + std::to_string(::getpid()));
  Files::CreateDirectory(dir / "scenes");
  Files::CreateDirectory(dir / "templates");
  Files::WriteAllText(
      dir / "templates" / "Lamp.json",
      R"({"components": [{"type": "Beacon", "fields": {"focus": ""}}], "children": [{"name": "Bulb"}]})");
  Files::WriteAllText(dir / "scenes" / "Street.json",
                      R"({"objects": [{"name": "Lamp1", "template": "Lamp", "position": [4, 0, 0]}]})");
  // Kept so that the end of the test can put it back; the data path is not part of the fixture and
  // would otherwise still point at the removed folder in later tests.
  auto previous = Application::dataPath();
  Application::SetDataPath(dir);
  // Street was not registered in code: a file in the scenes folder under the data path is enough.
  EXPECT_TRUE(SceneManager::HasScene("Street"));
  EXPECT_FALSE(SceneManager::HasScene("../Street"));
  EXPECT_FALSE(SceneFile::IsSafeName("scenes/../../etc"));
  SceneManager::LoadScene("Street");
  GameObject* lamp = GameObject::Find("Lamp1");
  ASSERT_NE(lamp, nullptr);
  // The position comes from the scene's entry, not from the template, which gives none.
  EXPECT_EQ(lamp->transform().position(), Vector3(4, 0, 0));
  auto* beacon = lamp->GetComponent<Beacon>();
  ASSERT_NE(beacon, nullptr);
  EXPECT_EQ(beacon->focus.Get(), lamp);  // "" is the template's root, remapped to the copy
  EXPECT_NE(lamp->transform().Find("Bulb"), nullptr);
  // A number beyond a double is refused by the parser, with the file named.
  Files::WriteAllText(dir / "scenes" / "Huge.json", R"({"objects": [{"position": [1e400, 0, 0]}]})");
  // Unlike 1e39, which a double can hold and which fails only at its float field, 1e400 fails
  // while the text is parsed, so the message has no path to an object. Catching by hand allows the
  // message to be checked.
  try {
    SceneManager::LoadScene("Huge");
    ADD_FAILURE() << "a number beyond a double loaded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Huge.json: not valid JSON"), std::string::npos) << e.what();
  }
  Application::SetDataPath(previous);
  std::filesystem::remove_all(dir);
}

TEST(JsonCodec, WritesWhatItReads) {
  Beacon b;
  b.offset = {1, 2, 3};
  b.mood = Mood::Angry;
  b.steps = {4, 5};
  Json j = JsonCodec::Write(Reflect::TypeOf<Beacon>(), &b);
  // An enum is written by its name, not as 5, and a vector as an object with x, y and z.
  EXPECT_EQ(j["mood"], "Angry");
  EXPECT_EQ(j["offset"]["z"], 3.0);
  Beacon c;
  // Both handles are taken out, so the read covers plain values only and nothing has to be
  // resolved against a scene. Keys that are absent are accepted.
  j.erase("next");
  j.erase("focus");
  JsonReadContext ctx;
  JsonCodec::Read(Reflect::TypeOf<Beacon>(), &c, j, ctx, "beacon");
  EXPECT_EQ(c.offset, b.offset);
  EXPECT_EQ(c.mood, b.mood);
  EXPECT_EQ(c.steps, b.steps);
}

TEST(JsonCodec, ValuesNestingWithoutEndAreAnError) {
  std::string text;
  // The text is well formed, ending in an empty list at the innermost level. The parser has to
  // accept all of it, so that the refusal comes from the codec's own limit of 512 levels.
  for (int i = 0; i < 100000; ++i) text += R"({"kids": [)";
  for (int i = 0; i < 100000; ++i) text += "]}";
  Node root;
  JsonReadContext ctx;
  ctx.file = "tree.json";
  try {
    JsonCodec::Read(Reflect::TypeOf<Node>(), &root, Json::parse(text), ctx, "tree");
    ADD_FAILURE() << "read";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("tree.json: tree.kids[0].kids[0]"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("values nest deeper than 512 levels"), std::string::npos) << e.what();
  }
}
