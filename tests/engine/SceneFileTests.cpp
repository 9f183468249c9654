#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/data/JsonCodec.h"
#include "engine/data/SceneFile.h"
#include "engine/io/Files.h"
#include "engine/math/Math.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

REFLECT_ENUM(Mood, int, Calm = 0, Angry = 5)

struct Tuning {
  float min = 0, max = 1;
  bool operator==(const Tuning&) const = default;
  static void DescribeType(Reflect::TypeBuilder<Tuning>& t) {
    t.Field("min", &Tuning::min);
    t.Field("max", &Tuning::max);
  }
};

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

}  // namespace

REGISTER_TYPE(Beacon)

class SceneFileTest : public EngineTest {
 protected:
  void Build(const char* text) {
    SceneManager::RegisterScene("FromJson",
                                [text](Scene& s) { SceneFile::BuildScene(Json::parse(text), s, "test.json"); });
    SceneManager::LoadScene("FromJson");
  }
  std::string LoadError(const char* text) {
    try {
      Build(text);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(SceneFileTest, ObjectsComponentsFieldsAndReferences) {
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
  EXPECT_EQ(b->next.Get(), top->GetComponent<Beacon>());
  EXPECT_FALSE(top->GetComponent<Beacon>()->enabled());
  EXPECT_EQ(b->focus.Get(), GameObject::Find("Ground"));
}

TEST_F(SceneFileTest, ErrorsNameTheFileAndThePlace) {
  struct Case {
    const char* json;
    const char* expected;
  };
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

TEST_F(SceneFileTest, ScenesAndTemplatesLoadFromTheDataFolder) {
  auto dir = std::filesystem::temp_directory_path() / ("scenefile-" + std::to_string(::getpid()));
  Files::CreateDirectory(dir / "scenes");
  Files::CreateDirectory(dir / "templates");
  Files::WriteAllText(
      dir / "templates" / "Lamp.json",
      R"({"components": [{"type": "Beacon", "fields": {"focus": ""}}], "children": [{"name": "Bulb"}]})");
  Files::WriteAllText(dir / "scenes" / "Street.json",
                      R"({"objects": [{"name": "Lamp1", "template": "Lamp", "position": [4, 0, 0]}]})");
  auto previous = Application::dataPath();
  Application::SetDataPath(dir);
  EXPECT_TRUE(SceneManager::HasScene("Street"));
  EXPECT_FALSE(SceneManager::HasScene("../Street"));
  EXPECT_FALSE(SceneFile::IsSafeName("scenes/../../etc"));
  SceneManager::LoadScene("Street");
  GameObject* lamp = GameObject::Find("Lamp1");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->transform().position(), Vector3(4, 0, 0));
  auto* beacon = lamp->GetComponent<Beacon>();
  ASSERT_NE(beacon, nullptr);
  EXPECT_EQ(beacon->focus.Get(), lamp);  // "" is the template's root, remapped to the copy
  EXPECT_NE(lamp->transform().Find("Bulb"), nullptr);
  Application::SetDataPath(previous);
  std::filesystem::remove_all(dir);
}

TEST(JsonCodec, WritesWhatItReads) {
  Beacon b;
  b.offset = {1, 2, 3};
  b.mood = Mood::Angry;
  b.steps = {4, 5};
  Json j = JsonCodec::Write(Reflect::TypeOf<Beacon>(), &b);
  EXPECT_EQ(j["mood"], "Angry");
  EXPECT_EQ(j["offset"]["z"], 3.0);
  Beacon c;
  j.erase("next");
  j.erase("focus");
  JsonReadContext ctx;
  JsonCodec::Read(Reflect::TypeOf<Beacon>(), &c, j, ctx, "beacon");
  EXPECT_EQ(c.offset, b.offset);
  EXPECT_EQ(c.mood, b.mood);
  EXPECT_EQ(c.steps, b.steps);
}
