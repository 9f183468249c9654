// Authored fields that name a template, found through the templates.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/data/JsonCodec.h"
#include "engine/data/SceneFile.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

class Spark : public Component {
 public:
  int power = 1;
  static void DescribeType(Reflect::TypeBuilder<Spark>& t) {
    t.Base<Component>();
    t.Field("power", &Spark::power);
  }
};

// Covers the three shapes a reference can take in a field: a whole object, one component of it,
// and a list of objects.
class Launcher : public Component {
 public:
  Handle<GameObject> effect;
  Handle<Spark> spark;
  std::vector<Handle<GameObject>> more;
  static void DescribeType(Reflect::TypeBuilder<Launcher>& t) {
    t.Base<Component>();
    t.Field("effect", &Launcher::effect);
    t.Field("spark", &Launcher::spark);
    t.Field("more", &Launcher::more);
  }
};

// The JSON in these tests names both types by text, `Launcher` as a component to build and `Spark`
// as the component to pick from a template.
REGISTER_TYPE(Spark)
REGISTER_TYPE(Launcher)

class TemplateReferenceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // 7 differs from the default power of 1, so reading 7 through a handle shows that it reached
    // the template's own component and not a fresh `Spark`.
    Templates::Register("RefTest/Spark", [](GameObject& root) { root.AddComponent<Spark>()->power = 7; });
  }
  // Builds a holder with one `Launcher` from JSON. `fields` has to be a complete JSON object,
  // since it is pasted in as the value of "fields" and the closing text ends just the component,
  // the list and the root.
  Launcher* Load(const std::string& fields) {
    GameObject& root = Templates::CreateEmpty("Holder");
    SceneFile::BuildObject(Json::parse(R"({"components": [{"type": "Launcher", "fields": )" + fields + "}]}"), root,
                           "holder.json");
    return root.GetComponent<Launcher>();
  }
};

TEST_F(TemplateReferenceTest, AFieldNamesATemplateOrItsComponent) {
  // The null in the list keeps its place: "more" comes out with two entries, the second one empty,
  // so the positions of the others do not shift.
  Launcher* l = Load(R"({"effect": {"template": "RefTest/Spark"},
                         "spark": {"template": "RefTest/Spark", "component": "Spark"},
                         "more": [{"template": "RefTest/Spark"}, null]})");
  ASSERT_NE(l, nullptr);
  GameObject* spark = Templates::Get("RefTest/Spark");
  EXPECT_EQ(l->effect.Get(), spark);
  ASSERT_NE(l->spark.Get(), nullptr);
  EXPECT_EQ(l->spark->power, 7);
  EXPECT_EQ(l->spark->gameObject(), spark);
  ASSERT_EQ(l->more.size(), 2u);
  EXPECT_EQ(l->more[0].Get(), spark);
  EXPECT_EQ(l->more[1].Get(), nullptr);
  // A copy of the holder keeps pointing at the template, not at a copy.
  GameObject* copy = Instantiate(*l->gameObject());
  EXPECT_EQ(copy->GetComponent<Launcher>()->effect.Get(), spark);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(TemplateReferenceTest, AnUnknownTemplateLeavesTheFieldEmptyWithAnErrorNamingFileAndField) {
  Launcher* l = Load(R"({"effect": {"template": "RefTest/Nothing"}})");
  ASSERT_NE(l, nullptr);
  // The reference is well formed and merely finds nothing, so the load does not throw: the
  // component is still built, with the one handle left empty.
  EXPECT_EQ(l->effect.Get(), nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "holder.json"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "fields.effect"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "no template named 'RefTest/Nothing'"));
}

TEST_F(TemplateReferenceTest, AMissingComponentIsAnErrorAndBadShapesAreRefused) {
  // This template exists but holds no `Spark`. The JSON below names no component either, so the
  // kind to look for has to come from the field's type, `Handle<Spark>`.
  Templates::Register("RefTest/Plain", [](GameObject&) {});
  Launcher* l = Load(R"({"spark": {"template": "RefTest/Plain"}})");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->spark.Get(), nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "has no component of the referenced kind"));
  // A number as the name, a key that is not expected, and a component type nobody registered.
  // These are mistakes in the shape of the data and throw, unlike a proper reference without a
  // match, which is logged.
  const char* bad[] = {R"({"effect": {"template": 3}})", R"({"effect": {"template": "RefTest/Spark", "x": 1}})",
                       R"({"spark": {"template": "RefTest/Spark", "component": "NoSuchType"}})"};
  for (const char* fields : bad) EXPECT_THROW(Load(fields), DataError) << fields;
}

}  // namespace
