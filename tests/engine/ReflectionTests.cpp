/*
 * Describes a few small components and enumerations to the reflection system, then uses them by
 * name instead of by C++ type. Each DescribeType lists a class's base, fields and methods; lookups
 * start there and go on to the base. The later tests build on those lookups: scene events find
 * their target method by name and argument kind, and validation fills references from the field
 * descriptions. Tests that need live components use the engine fixture and read its log for
 * reported failures.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/SceneEventImpl.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

// Storm has no number of its own and takes 3, one more than Rain. Worst is a second name for the
// same 3, and 1 stays unused.
REFLECT_ENUM(Weather, int, Clear = 0, Rain = 2, Storm, Worst = Storm)
REFLECT_FLAGS(Hazard, int, None = 0, Ground = 1, Water = 1 << 1, Fire = 4, Wet = Ground | Water)

class Gauge : public Component {
 public:
  float level = 1.5f;
  Weather weather = Weather::Rain;
  std::vector<Vector3> points;
  Handle<Gauge> buddy;
  int hits = 0;
  std::string lastText;
  SceneEvent onHit;
  SceneEventOf<int> onCount;

  void Hit() { ++hits; }
  void Say(const std::string& s) { lastText = s; }
  void Add(int n) { hits += n; }
  int Twice(int n) const { return 2 * n; }

  // Only what is named here can be found by reflection. lastText and onCount are left out, and the
  // tests reach them directly in C++.
  static void DescribeType(Reflect::TypeBuilder<Gauge>& t) {
    t.Base<Component>();
    t.Field("level", &Gauge::level);
    t.Field("weather", &Gauge::weather);
    t.Field("points", &Gauge::points);
    // Marks the handle to be filled, when empty, from another Gauge on the same object; the
    // validation test depends on it.
    t.Field("buddy", &Gauge::buddy).sibling = true;
    t.Field("hits", &Gauge::hits);
    t.Field("onHit", &Gauge::onHit);
    t.Method("Hit", &Gauge::Hit);
    t.Method("Say", &Gauge::Say);
    t.Method("Add", &Gauge::Add);
    t.Method("Twice", &Gauge::Twice);
    // The access is stated by hand, since a member pointer does not carry it. Taking the address
    // of a private method is allowed here because this function is a member of the class.
    t.Method("OnSecretChanged", &Gauge::OnSecretChanged, Reflect::Access::Private);
    t.Method("OnGuardedChanged", &Gauge::OnGuardedChanged, Reflect::Access::Protected);
  }

 protected:
  void OnGuardedChanged(int) {}

 private:
  void OnSecretChanged(int) {}
};

class FancyGauge : public Gauge {
 public:
  bool fancy = true;
  static void DescribeType(Reflect::TypeBuilder<FancyGauge>& t) {
    // Gauge's members are not repeated; they are found through this link.
    t.Base<Gauge>();
    t.Field("fancy", &FancyGauge::fancy);
    t.Method("OnOwnChanged", &FancyGauge::OnOwnChanged, Reflect::Access::Private);
  }

 private:
  void OnOwnChanged(int) {}
};

class Validated : public Component {
 public:
  int validations = 0;
  static void DescribeType(Reflect::TypeBuilder<Validated>& t) { t.Base<Component>(); }

 protected:
  // Only counts, so that a test can tell a check that ran once from one that ran twice or not at
  // all.
  void OnValidate() override { ++validations; }
};

// One method name with an overload per authored argument kind.
class Setter : public Component {
 public:
  // Each overload writes its kind and its value here, so the text shows which one was called.
  std::string got;
  void Set(int v) { got = "int " + std::to_string(v); }
  // std::to_string prints six decimals, so 2.5f is recorded as "float 2.500000".
  void Set(float v) { got = "float " + std::to_string(v); }
  void Set(const std::string& v) { got = "string " + v; }
  void Set(bool v) { got = v ? "bool true" : "bool false"; }
  void Set() { got = "none"; }

  static void DescribeType(Reflect::TypeBuilder<Setter>& t) {
    t.Base<Component>();
    // &Setter::Set alone is ambiguous; the cast selects the overload. All five share one name, so
    // later lookups must tell them apart by their parameters.
    t.Method("Set", static_cast<void (Setter::*)(int)>(&Setter::Set));
    t.Method("Set", static_cast<void (Setter::*)(float)>(&Setter::Set));
    t.Method("Set", static_cast<void (Setter::*)(const std::string&)>(&Setter::Set));
    t.Method("Set", static_cast<void (Setter::*)(bool)>(&Setter::Set));
    t.Method("Set", static_cast<void (Setter::*)()>(&Setter::Set));
  }
};

}  // namespace

REGISTER_TYPE(Setter)
REGISTER_TYPE(Gauge)
REGISTER_TYPE(FancyGauge)
REGISTER_TYPE(Validated)

using Reflect::Access;
using Reflect::TypeOf;

TEST(Reflection, EnumerationsKnowNamesAndNumbers) {
  const auto& w = TypeOf<Weather>();
  // Both names for 3 count, so there are four members though only three distinct numbers.
  ASSERT_EQ(w.enumMembers.size(), 4u);
  EXPECT_EQ(w.FindMember("Storm")->value, 3);  // follows the previous member
  EXPECT_EQ(w.FindMember("Worst")->value, 3);
  EXPECT_EQ(Reflect::EnumName(Weather::Rain), "Rain");
  // A number without a member is written as digits.
  EXPECT_EQ(Reflect::EnumName(static_cast<Weather>(9)), "9");
  EXPECT_FALSE(Reflect::EnumIsDefined(static_cast<Weather>(1)));
  EXPECT_EQ(Reflect::EnumParse<Weather>("storm", true), Weather::Storm);
  // Case matters unless the second argument is true, and a failed parse gives an empty optional
  // instead of a default member.
  EXPECT_EQ(Reflect::EnumParse<Weather>("storm"), std::nullopt);
  EXPECT_EQ(TypeOf<Hazard>().FindMember("Wet")->value, 3);
  EXPECT_TRUE(TypeOf<Hazard>().isFlags);
  EXPECT_EQ(Hazard::Ground | Hazard::Fire, static_cast<Hazard>(5));
}

TEST(Reflection, FieldsAreFoundOnTheClassThenItsBases) {
  const auto& t = TypeOf<FancyGauge>();
  EXPECT_TRUE(t.IsA(TypeOf<Gauge>()));
  EXPECT_TRUE(t.IsA(TypeOf<Component>()));
  EXPECT_EQ(Reflect::Registry::FindByName("FancyGauge"), &t);
  ASSERT_NE(t.FindField("LEVEL", true), nullptr);
  EXPECT_EQ(t.FindField("LEVEL"), nullptr);
  std::vector<std::string> order;
  // Fields are visited from the class itself towards its bases.
  t.ForEachField([&](const Reflect::FieldInfo& f, const Reflect::TypeInfo&, int) { order.push_back(f.name); });
  EXPECT_EQ(order.front(), "fancy");
  EXPECT_EQ(order.back(), "enabled");  // the component base's property comes last
}

TEST(Reflection, MethodLookupHidesPrivateMembersOfBases) {
  const auto& t = TypeOf<FancyGauge>();
  EXPECT_NE(t.FindMethod("OnOwnChanged"), nullptr);            // own private
  EXPECT_NE(t.FindMethod("onguardedchanged", true), nullptr);  // base protected
  // Gauge describes this method as private, so a search from the derived class skips it, while the
  // search from Gauge itself on the next line finds it.
  EXPECT_EQ(t.FindMethod("OnSecretChanged"), nullptr);         // base private
  EXPECT_NE(TypeOf<Gauge>().FindMethod("OnSecretChanged"), nullptr);
}

TEST_F(EngineTest, MethodsAndPropertiesAreCalledThroughTheRegistry) {
  auto* g = GameObject::Create("G")->AddComponent<FancyGauge>();
  const auto& t = TypeOf<FancyGauge>();
  // Described members work on an untyped pointer, and fromComponent turns the component into the
  // one this type expects.
  void* object = t.fromComponent(g);
  // Twice is described by Gauge, so the search from FancyGauge has to go on to the base.
  const Reflect::MethodInfo* twice = t.FindMethod("Twice", false, 1, object);
  ASSERT_NE(twice, nullptr);
  int arg = 21, result = 0;
  // Arguments are passed as pointers to values, and the result is written through a pointer too.
  // With no types to check, arg and result must be exactly the int that Twice takes and returns.
  void* args[] = {&arg};
  twice->invoke(object, args, &result);
  EXPECT_EQ(result, 42);

  void* owner = t.fromComponent(g);
  const Reflect::FieldInfo* enabled = t.FindField("enabled", false, owner);
  ASSERT_NE(enabled, nullptr);
  bool off = false;
  // enabled is a property of the component base, and writing it by pointer has the same effect as
  // setting it on the component.
  enabled->CopyIn(owner, &off);
  EXPECT_FALSE(g->enabled());
}

TEST_F(EngineTest, SceneEventsCallAuthoredTargetsAndRuntimeListeners) {
  GameObject* obj = GameObject::Create("G");
  auto* g = obj->AddComponent<Gauge>();
  GameObject* other = GameObject::Create("Other");
  auto call = [](Object* target, std::string method, SceneCallMode mode = SceneCallMode::Void) {
    SceneCall c;
    c.target = target;
    c.method = std::move(method);
    c.mode = mode;
    return c;
  };
  SceneCall say = call(g, "Say", SceneCallMode::String);
  say.stringArgument = "hello";
  SceneCall hide = call(other, "SetActive", SceneCallMode::Bool);
  // The missing method stands last among the authored calls; the runtime listener must still be
  // reached after it fails.
  g->onHit.calls = {call(g, "Hit"), say, hide, call(g, "Missing")};
  int runtime = 0;
  g->onHit.AddListener([&] { ++runtime; });
  g->onHit.Invoke();
  EXPECT_EQ(g->hits, 1);
  EXPECT_EQ(g->lastText, "hello");
  EXPECT_FALSE(other->activeSelf());
  EXPECT_EQ(runtime, 1);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Missing"));

  g->onCount.calls = {call(g, "Add", SceneCallMode::EventArgument)};
  g->onCount.Invoke(5);
  // The one hit from before plus the event's argument: 1 + 5.
  EXPECT_EQ(g->hits, 6);

  // A destroyed target is skipped quietly.
  Object::Destroy(other);
  // Lets the destruction take effect before the event is raised again.
  Frame();
  // Drops the first error about the missing method, so the count below covers the second Invoke
  // alone.
  log->Clear();
  g->onHit.Invoke();
  EXPECT_EQ(log->Count(LogLevel::Error), 1);  // only the missing method again
}

TEST_F(EngineTest, SceneEventsChooseTheOverloadByTheKindOfArgument) {
  auto* setter = GameObject::Create("S")->AddComponent<Setter>();
  struct Case {
    SceneCallMode mode;
    const char* expected;
  };
  for (const Case& c : {Case{SceneCallMode::Int, "int 7"}, Case{SceneCallMode::Float, "float 2.500000"},
                        Case{SceneCallMode::String, "string text"}, Case{SceneCallMode::Bool, "bool true"},
                        Case{SceneCallMode::Void, "none"}}) {
    SceneCall call;
    call.target = setter;
    call.method = "Set";
    call.mode = c.mode;
    // All four arguments are filled in each case, so only the mode can decide which overload runs.
    call.intArgument = 7;
    call.floatArgument = 2.5f;
    call.stringArgument = "text";
    call.boolArgument = true;
    SceneEvent event;
    event.calls = {call};
    // Without this, a call that did nothing could pass on text left over from an earlier one.
    setter->got.clear();
    event.Invoke();
    EXPECT_EQ(setter->got, c.expected) << Reflect::EnumName(c.mode);
  }
  SceneEventOf<float> withFloat;
  SceneCall passOn;
  passOn.target = setter;
  passOn.method = "Set";
  passOn.mode = SceneCallMode::EventArgument;
  withFloat.calls = {passOn};
  // No kind is authored here: the event's own float selects the overload.
  withFloat.Invoke(0.25f);
  EXPECT_EQ(setter->got, "float 0.250000");
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(EngineTest, ValidationFillsEmptySiblingReferencesAndRunsChecks) {
  // Two gauges on one object, so that each has a sibling to refer to.
  Templates::Register("Checked", [](GameObject& root) {
    root.AddComponent<Validated>();
    root.AddComponent<Gauge>();
    root.AddComponent<Gauge>();
  });
  GameObject* t = Templates::Get("Checked");
  ASSERT_NE(t, nullptr);
  // Registering and fetching the template runs the check once in all.
  EXPECT_EQ(t->GetComponent<Validated>()->validations, 1);
  auto gauges = t->GetComponents<Gauge>();
  // Each gauge gets the other one; a reference to itself would not count as a sibling.
  EXPECT_EQ(gauges[0]->buddy.Get(), gauges[1]);
  EXPECT_EQ(gauges[1]->buddy.Get(), gauges[0]);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Checked: empty Gauge.buddy now uses the Gauge on the same object"));
}
