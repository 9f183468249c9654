/*
 * Checks that observables can be found, read and written through run-time type data. There are two
 * ways in with different effects: the "Value" field goes through the observable and announces a
 * change, while the JSON codec stores the bare value silently. Panel serves as the owner whose
 * members are found by name and turned into ObservableBase pointers.
 */
#include <gtest/gtest.h>

#include "engine/data/JsonCodec.h"
#include "foundation/binding/ObservableDictionary.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"

namespace {

// The starting values all differ from those in the JSON test, so a member the codec skipped would
// show.
struct Panel {
  Int strikes{3};
  ObservableDisasterType disaster{DisasterType::None};
  ObservableString title{"city"};
  static void DescribeType(Reflect::TypeBuilder<Panel>& t) {
    // The names given here serve both FindField and the JSON keys, so renaming one changes the
    // data format.
    t.Field("strikes", &Panel::strikes);
    t.Field("disaster", &Panel::disaster);
    t.Field("title", &Panel::title);
  }
};

}  // namespace

TEST(ObservableReflection, ObservablesShareOneRegisteredBaseAndItsMembers) {
  const Reflect::TypeInfo& root = Reflect::TypeOf<ObservableBase>();
  for (const Reflect::TypeInfo* t :
       {&Reflect::TypeOf<Int>(), &Reflect::TypeOf<ObservableDisasterType>(), &Reflect::TypeOf<ObservableVector3>(),
        &Reflect::TypeOf<ObservableDictionary<int, std::string>>()}) {
    EXPECT_TRUE(t->IsA(root)) << t->name;
    EXPECT_TRUE(t->wrapper) << t->name;
    EXPECT_NE(t->FindField("Value"), nullptr) << t->name;
    EXPECT_NE(t->FindEvent("OnValueChanged"), nullptr) << t->name;
    EXPECT_NE(t->FindMethod("Invoke", false, 0), nullptr) << t->name;
  }
  EXPECT_TRUE(Reflect::TypeOf<ObservableDisasterType>().IsA(Reflect::TypeOf<ObservableEnum<DisasterType>>()));
  EXPECT_FALSE(Reflect::TypeOf<int>().IsA(root));
  // Compared by address: the name has to lead to the one TypeInfo of the class, not to an equal
  // copy.
  EXPECT_EQ(Reflect::Registry::FindByName("ObservableResult"), &Reflect::TypeOf<ObservableResult>());
}

TEST(ObservableReflection, FieldsFoundByReflectionGiveTheirObservable) {
  Panel p;
  void* owner = &p;
  const Reflect::FieldInfo* f = Reflect::TypeOf<Panel>().FindField("disaster", false, owner);
  ASSERT_NE(f, nullptr);
  ObservableBase* o = ObservableBase::From(f->Type(), f->address(owner));
  // The base part of an object need not start at the object's own address, hence the cast before
  // the comparison.
  ASSERT_EQ(o, static_cast<ObservableBase*>(&p.disaster));
  EXPECT_EQ(&o->ValueType(), &Reflect::TypeOf<DisasterType>());
  // The type alone has to decide this, since `p` is no int; a type that is not an observable gives
  // null.
  EXPECT_EQ(ObservableBase::From(Reflect::TypeOf<int>(), &p), nullptr);

  // The binding's way in: the "Value" property writes through the contract.
  int heard = 0;
  p.strikes.OnValueChanged.Add([&](int) { ++heard; });
  const Reflect::FieldInfo* value = Reflect::TypeOf<Int>().FindField("Value");
  int five = 5, same = 5;
  value->CopyIn(&p.strikes, &five);
  value->CopyIn(&p.strikes, &same);
  // The first write changes 3 to 5 and is heard. The second finds 5 already stored and is silent.
  EXPECT_EQ(heard, 1);
  int out = 0;
  value->CopyOut(&p.strikes, &out);
  EXPECT_EQ(out, 5);
}

TEST(ObservableReflection, AuthoredDataReadsAndWritesTheBareValueWithoutAnnouncing) {
  Panel p;
  int heard = 0;
  p.strikes.OnValueChanged.Add([&](int) { ++heard; });
  JsonReadContext ctx;
  JsonCodec::Read(Reflect::TypeOf<Panel>(), &p, Json::parse(R"({"strikes": 7, "disaster": "Meteor", "title": "x"})"),
                  ctx, "panel");
  EXPECT_EQ(p.strikes.Value(), 7);
  EXPECT_EQ(p.disaster.Value(), DisasterType::Meteor);
  EXPECT_EQ(p.title.Value(), "x");
  // The stored number went from 3 to 7, but loading data is not a change that listeners hear.
  EXPECT_EQ(heard, 0);
  // The output holds plain values with no object around them, and the enumeration by member name,
  // so it matches the text read above.
  EXPECT_EQ(JsonCodec::Write(Reflect::TypeOf<Panel>(), &p),
            Json::parse(R"({"strikes": 7, "disaster": "Meteor", "title": "x"})"));
}

TEST(ObservableReflection, EnumerationObservablesRefuseOtherTypesAtRunTime) {
  EXPECT_NO_THROW(RequireEnumerationType(Reflect::TypeOf<DisasterType>()));
  // Caught by hand so that the message can be compared too; FAIL covers the case where nothing is
  // thrown.
  try {
    RequireEnumerationType(Reflect::TypeOf<int>());
    FAIL() << "an integer is not an enumeration";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Argument must be an enumerable type.");
  }
}
