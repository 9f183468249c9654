/*
 * Fixes the contract of a single observable value. A write that equals the stored value does
 * nothing; another one stores first and then calls the listeners in the order they were added,
 * passing the new value. Most tests record these calls and compare the record, including cases
 * where a listener writes, adds another or throws in the middle. Copying, equality and access
 * through ObservableBase are held to the same contract.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/binding/Observables.h"

namespace {

// Under plain == a NaN differs even from itself, so it shows which equality a type uses.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(ObservableValue, WritingTheStoredValueIsSilentAndInvokeAnnouncesAnyway) {
  Int hp(5);
  std::vector<int> heard;
  hp.OnValueChanged.Add([&](int v) { heard.push_back(v); });
  hp.SetValue(5);
  EXPECT_TRUE(heard.empty());
  hp.SetValue(7);
  hp.Invoke();
  // One 7 comes from the write and one from Invoke, which calls the listeners without any change.
  EXPECT_EQ(heard, (std::vector<int>{7, 7}));
  int read = hp;
  EXPECT_EQ(read, 7);
}

TEST(ObservableValue, ListenersSeeTheStoredValueAndAreCalledInOrderAdded) {
  Int v(0);
  std::vector<std::string> calls;
  // Each entry joins the listener's letter, its argument and the value stored at that moment.
  // "a33" therefore proves the store came first; calling before storing would give "a30".
  v.OnValueChanged.Add([&](int x) { calls.push_back("a" + std::to_string(x) + std::to_string(v.Value())); });
  v.OnValueChanged.Add([&](int x) { calls.push_back("b" + std::to_string(x) + std::to_string(v.Value())); });
  v.SetValue(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a33", "b33"}));
}

TEST(ObservableValue, FloatEqualityFollowsTheGamesFloatRules) {
  struct Case {
    float stored, written;
    bool announces;
  };
  // 1.0000001f becomes the next float above 1, so even the smallest step up is announced.
  const Case cases[] = {
      {kNaN, kNaN, false},                                                 // NaN equals NaN
      {0.0f, -0.0f, false},                                                // and the zeros are one value
      {1.0f, kNaN, true},   {kNaN, 1.0f, true}, {1.0f, 1.0000001f, true},  // no tolerance
  };
  for (const Case& c : cases) {
    Float f(c.stored);
    int n = 0;
    f.OnValueChanged.Add([&](float) { ++n; });
    f.SetValue(c.written);
    EXPECT_EQ(n, c.announces ? 1 : 0) << c.stored << " <- " << c.written;
  }
  Float zero(0.0f);
  zero.SetValue(-0.0f);
  EXPECT_FALSE(std::signbit(zero.Value()));  // the silent write keeps +0
}

TEST(ObservableValue, VectorsAndColoursCompareComponentWise) {
  ObservableVector3 v(Vector3(kNaN, 0, 0));
  int vectorCalls = 0;
  v.OnValueChanged.Add([&](Vector3) { ++vectorCalls; });
  v.SetValue(Vector3(kNaN, 0, 0));  // a NaN component is never equal
  v.SetValue(Vector3(kNaN, 0, 0));
  EXPECT_EQ(vectorCalls, 2);

  // Unlike the vector above, a colour treats NaN as equal to NaN and -0 as equal to 0, so the
  // first write is silent. Only the alpha going from 1 to 0.5 is heard.
  ObservableColor c(Color(kNaN, 0, 0, 1));
  int colourCalls = 0;
  c.OnValueChanged.Add([&](Color) { ++colourCalls; });
  c.SetValue(Color(kNaN, -0.0f, 0, 1));  // colour channels compare as floats
  EXPECT_EQ(colourCalls, 0);
  c.SetValue(Color(kNaN, 0, 0, 0.5f));
  EXPECT_EQ(colourCalls, 1);
}

TEST(ObservableValue, ListenerAddedTwiceHearsTwiceAndRemovalTakesTheLatest) {
  struct Counter {
    int n = 0;
    void OnChanged(int) { ++n; }
  } counter;
  Int v(0);
  v.OnValueChanged.Add(&counter, &Counter::OnChanged);
  v.OnValueChanged.Add(&counter, &Counter::OnChanged);
  v.SetValue(1);
  EXPECT_EQ(counter.n, 2);
  // One Remove takes away one registration, not both, so the next write adds a single call and 2
  // becomes 3.
  v.OnValueChanged.Remove(&counter, &Counter::OnChanged);
  v.SetValue(2);
  EXPECT_EQ(counter.n, 3);
}

TEST(ObservableValue, ReentrantWriteNestsAtOnceAndLaterListenersKeepTheOuterValue) {
  Int v(0);
  std::vector<std::string> calls;
  v.OnValueChanged.Add([&](int x) {
    calls.push_back("first " + std::to_string(x));
    if (x == 1) v.SetValue(2);
  });
  v.OnValueChanged.Add(
      [&](int x) { calls.push_back("second " + std::to_string(x) + " now " + std::to_string(v.Value())); });
  // The first listener answers 1 by writing 2, and that write runs through both listeners before
  // the outer one goes on. The second listener thus hears 2 and then the older 1, while Value
  // already gives 2. A listener that needs the current state has to read Value rather than trust
  // its argument.
  v.SetValue(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "second 2 now 2", "second 1 now 2"}));
}

TEST(ObservableValue, ListenerAddedDuringAnAnnouncementHearsFromTheNextChange) {
  Int v(0);
  int late = 0;
  bool added = false;
  // The listener added during the first change misses it and hears the second; `added` keeps a
  // second one from joining then.
  v.OnValueChanged.Add([&](int) {
    if (!added) v.OnValueChanged.Add([&](int) { ++late; });
    added = true;
  });
  v.SetValue(1);
  EXPECT_EQ(late, 0);
  v.SetValue(2);
  EXPECT_EQ(late, 1);
}

TEST(ObservableValue, FailingListenerStopsTheAnnouncementButTheValueStays) {
  Int v(0);
  int after = 0;
  v.OnValueChanged.Add([](int) { throw std::runtime_error("listener failed"); });
  v.OnValueChanged.Add([&](int) { ++after; });
  // The exception comes out of SetValue itself. The new value is not rolled back, and the
  // listeners after the failing one are not called for it.
  EXPECT_THROW(v.SetValue(4), std::runtime_error);
  EXPECT_EQ(v.Value(), 4);
  EXPECT_EQ(after, 0);
}

TEST(ObservableValue, CopiesCarryTheValueButNotTheListeners) {
  Int original(3);
  int heard = 0;
  original.OnValueChanged.Add([&](int) { ++heard; });
  // The copy starts with no listeners, so writing to it cannot reach those of the original.
  Int copy(original);
  EXPECT_EQ(copy.Value(), 3);
  EXPECT_EQ(copy.ListenerCount(), 0u);
  copy.SetValue(9);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(original.Value(), 3);
}

TEST(ObservableValue, EqualityNeedsEqualValuesAndTheSameListeners) {
  Int a(5), b(5);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_TRUE(a.Equals(5));
  // Observables that compare equal have to share a hash code, with or without listeners.
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());

  struct Listener {
    void On(int) {}
  } l;
  a.OnValueChanged.Add(&l, &Listener::On);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a.Equals(b));
  b.OnValueChanged.Add(&l, &Listener::On);
  EXPECT_TRUE(a == b);  // the same (object, method) in the same order
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  // Comparison with a bare value ignores the listeners, so this holds although `a` has one.
  EXPECT_TRUE(a.Equals(5));
}

TEST(ObservableValue, EqualityOfDifferentClassesOnOneValueTypeIsFalse) {
  // A second class over the same value type as Int. Both objects hold 5 and have no listeners, so
  // the class alone makes them unequal.
  class Other : public ObservableValue<int> {
   public:
    explicit Other(int v) : ObservableValue(v) {}
  };
  Int a(5);
  Other b(5);
  EXPECT_FALSE(a.Equals(b));
  EXPECT_TRUE(a.Equals(a));
}

TEST(ObservableValue, UntypedAccessGoesThroughTheSameContract) {
  ObservableString s("a");
  ObservableBase& base = s;
  std::vector<std::string> heard;
  // The listener gets a bare pointer, and its cast is right only for the type that ValueType
  // names, here std::string. The same holds for the pointers given to SetUntypedValue.
  EventToken token =
      base.AddUntypedListener([&](const void* v) { heard.push_back(*static_cast<const std::string*>(v)); });
  std::string same = "a", other = "b";
  base.SetUntypedValue(&same);
  base.SetUntypedValue(&other);
  base.Invoke();
  // Writing the equal "a" is silent; one "b" comes from the write and one from Invoke.
  EXPECT_EQ(heard, (std::vector<std::string>{"b", "b"}));
  EXPECT_EQ(*static_cast<const std::string*>(base.UntypedValue()), "b");
  EXPECT_EQ(&base.ValueType(), &Reflect::TypeOf<std::string>());
  EXPECT_TRUE(base.RemoveUntypedListener(token));
  EXPECT_EQ(base.ListenerCount(), 0u);
}
