/*
 * Checks that adding a component also adds the components its type requires, before it wakes.
 * Requirements are declared in DescribeType and inherited through the described base. The tests
 * add components by C++ type, by reflected type and from a scene file, then count the Base
 * components on the object. A count of one shows both that the requirement was met and that
 * nothing was added twice.
 */
#include "engine/core/GameObject.h"
#include "engine/data/SceneFile.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

namespace {

// The requirement as a base and a derived one; a pump needs a base.
class Base : public Component {
 public:
  int woken = 0;
  static void DescribeType(Reflect::TypeBuilder<Base>& t) { t.Base<Component>(); }

 protected:
  // Derived inherits this, so it counts its own waking in the same field.
  void Awake() override { ++woken; }
};

class Derived : public Base {
 public:
  static void DescribeType(Reflect::TypeBuilder<Derived>& t) { t.Base<Base>(); }
};

class Pump : public Component {
 public:
  // Whether the requirement was there when the pump woke.
  bool foundBase = false;
  static void DescribeType(Reflect::TypeBuilder<Pump>& t) {
    t.Base<Component>();
    // Any component that is a Base will do, including a Derived.
    t.RequireComponent<Base>();
  }

 protected:
  // Looks during Awake and not later, so foundBase is true only if the required component was
  // attached before the pump woke.
  void Awake() override { foundBase = GetComponent<Base>() != nullptr; }
};

// Inherits the pump's requirement and adds one of its own.
class Valve : public Pump {
 public:
  static void DescribeType(Reflect::TypeBuilder<Valve>& t) {
    t.Base<Pump>();
    // Needed besides Pump's Base. A single Derived can satisfy both, if it is added first.
    t.RequireComponent<Derived>();
  }
};

}  // namespace

REGISTER_TYPE(Base)
REGISTER_TYPE(Derived)
REGISTER_TYPE(Pump)
REGISTER_TYPE(Valve)

class RequiredComponentTest : public EngineTest {};

TEST_F(RequiredComponentTest, AddingAComponentAddsWhatItRequiresFirst) {
  GameObject* g = GameObject::Create("Tank");
  Pump* pump = g->AddComponent<Pump>();
  ASSERT_NE(g->GetComponent<Base>(), nullptr);
  EXPECT_TRUE(pump->foundBase);
  EXPECT_EQ(g->GetComponents<Base>().size(), 1u);
  // A second one finds the requirement met.
  g->AddComponent<Pump>();
  // A requirement asks for one on the object, not one for each pump.
  EXPECT_EQ(g->GetComponents<Base>().size(), 1u);
}

TEST_F(RequiredComponentTest, ByTypeAsAuthoredDataAddsThem) {
  GameObject* g = GameObject::Create("Tank");
  // Takes the type as a run-time value, the form available to code that knows only a type's name.
  ASSERT_NE(g->AddComponent(Reflect::TypeOf<Pump>()), nullptr);
  EXPECT_EQ(g->GetComponents<Base>().size(), 1u);
}

TEST_F(RequiredComponentTest, ADerivedComponentMeetsTheRequirement) {
  GameObject* g = GameObject::Create("Tank");
  g->AddComponent<Derived>();
  g->AddComponent<Pump>();
  // GetComponents<Base> also returns the Derived, so one means that no plain Base was added beside
  // it.
  EXPECT_EQ(g->GetComponents<Base>().size(), 1u);
}

TEST_F(RequiredComponentTest, RequirementsOfTheBasesCountToo) {
  GameObject* g = GameObject::Create("Tank");
  g->AddComponent<Valve>();
  // The valve's own Derived comes first and meets the pump's Base too.
  EXPECT_EQ(g->GetComponents<Derived>().size(), 1u);
  // Meeting Pump's requirement first would have left two here, a plain Base and the Derived.
  EXPECT_EQ(g->GetComponents<Base>().size(), 1u);
}

TEST_F(RequiredComponentTest, AnAuthoredListIsNotDoubledAndGapsAreFilled) {
  // "Listed" names the pump before its Base. A Base added for the pump must not be joined by a
  // second one when the loader reaches the listed entry.
  SceneManager::RegisterScene("Required", [](Scene& s) {
    SceneFile::BuildScene(Json::parse(R"({"objects": [
      {"name": "Listed", "components": [{"type": "Pump"}, {"type": "Base"}]},
      {"name": "Missing", "components": [{"type": "Pump"}]}]})"),
                          s, "test.json");
  });
  SceneManager::LoadScene("Required");
  // Runs a frame after the load request before the objects are looked up by name.
  Frame();
  GameObject* listed = GameObject::Find("Listed");
  GameObject* missing = GameObject::Find("Missing");
  ASSERT_NE(listed, nullptr);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(listed->GetComponents<Base>().size(), 1u);
  EXPECT_EQ(missing->GetComponents<Base>().size(), 1u);
  // The Base that was filled in wakes like an authored one, and only once.
  EXPECT_EQ(missing->GetComponent<Base>()->woken, 1);
}
