/*
 * Checks the collection helpers, enum walks and Pair on small literal inputs. Random picks are
 * tested in two ways: by what they return, and by how many steps they move the shared generator,
 * which DrawsMadeBy measures. Tests that use the generator and need a known start seed it first,
 * because its state carries over from one test to the next. Many cases pin the edges: empty input,
 * duplicates, bad indexes and output parameters that are reset on failure.
 */
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Random.h"
#include "foundation/binding/ObservableList.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "foundation/util/CollectionExtensions.h"
#include "foundation/util/Pair.h"

namespace CE = CollectionExtensions;

namespace {

// Counts how far a call moved the shared generator, by replaying draws on a
// copy of the state it started from.
template <class F>
int DrawsMadeBy(F call) {
  // Reseeding gives each measured call the same start, whatever ran before it, and leaves the
  // shared generator changed for whoever draws next.
  Random::InitState(1234);
  RandomGenerator replay;
  replay.SetState(Random::GetState());
  call();
  RandomState after = Random::GetState();
  for (int n = 0; n < 64; ++n) {
    // Compares before stepping, so a call that draws nothing gives 0. Up to 63 draws can be
    // recognised; beyond that the result is -1, which matches no expected count.
    if (replay.GetState() == after) return n;
    replay.NextUInt();
  }
  return -1;
}

}  // namespace

// The counts are fixed because each draw moves a generator that others share: one draw more or
// less would change every later pick under the same seed.
TEST(CollectionExtensions, RandomPicksMakeTheirFixedNumberOfDraws) {
  std::vector<WeightedValue<int>> noWeights;
  EXPECT_EQ(DrawsMadeBy([&] { CE::GetRandom(noWeights); }), 1) << "an empty weighted list still draws once";
  std::vector<int> none;
  EXPECT_EQ(DrawsMadeBy([&] { CE::GetRandom(none); }), 0);
  std::set<int> emptySet;
  int picked = 7;
  EXPECT_EQ(DrawsMadeBy([&] { EXPECT_FALSE(CE::TryGetRandom(emptySet, picked)); }), 0);
  // The failed pick overwrites the 7 with the default value.
  EXPECT_EQ(picked, 0);
  std::vector<int> five{1, 2, 3, 4, 5};
  // Takes five draws for five elements, where GetRandom on a plain list needs no such walk to be
  // tested here.
  EXPECT_EQ(DrawsMadeBy([&] { CE::TryGetRandom(five, picked); }), 5);
  EXPECT_EQ(DrawsMadeBy([&] { CE::Shuffle(five); }), 5);
  // The span overload shuffles in place and draws one time fewer than there are elements: 4 for
  // five, 0 for one. The vector overload above returns a copy and draws 5.
  EXPECT_EQ(DrawsMadeBy([&] { CE::Shuffle(std::span<int>(five)); }), 4);
  std::vector<int> one{9};
  EXPECT_EQ(DrawsMadeBy([&] { CE::Shuffle(std::span<int>(one)); }), 0);
}

TEST(CollectionExtensions, WeightedPick) {
  std::vector<WeightedValue<std::string>> zeros;
  for (const char* s : {"a", "b", "c"}) CE::Add(zeros, 0.0f, std::string(s));
  // With all weights at zero the first entry wins, and the true argument removes it from the list.
  EXPECT_EQ(CE::GetRandom(zeros, true), "a");
  ASSERT_EQ(zeros.size(), 2u);
  EXPECT_EQ(zeros[0].value, "b");

  std::vector<WeightedValue<int>> clamped;
  CE::Add(clamped, 3.0f, 1);
  CE::Add(clamped, -2.0f, 2);
  // Add clamps weights to 0..1, so 3 becomes 1 and -2 becomes 0.
  EXPECT_EQ(clamped[0].weight, 1.0f);
  EXPECT_EQ(clamped[1].weight, 0.0f);

  // Only the weighted entry can be reached once the sum is positive.
  std::vector<WeightedValue<int>> oneLive{WeightedValue<int>(0.0f, 1), WeightedValue<int>(0.5f, 2)};
  Random::InitState(5);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(CE::GetRandom(oneLive), 2);
}

TEST(CollectionExtensions, UniformPicksReachEveryElementAndKeepTheSourceOfAShuffle) {
  Random::InitState(11);
  std::vector<int> source{1, 2, 3, 4};
  std::set<int> seenPick, seenTry;
  // A uniform pick misses a given one of four values 200 times with chance 0.75 to the power 200,
  // practically nil, and the fixed seed makes the run repeatable.
  for (int i = 0; i < 200; ++i) {
    seenPick.insert(CE::GetRandom(source));
    int v = 0;
    CE::TryGetRandom(source, v);
    seenTry.insert(v);
  }
  EXPECT_EQ(seenPick.size(), 4u);
  EXPECT_EQ(seenTry.size(), 4u);
  std::vector<int> shuffled = CE::Shuffle(source);
  EXPECT_EQ(source, (std::vector<int>{1, 2, 3, 4}));
  // Sorting removes the random order, so equality then proves that no element was lost or doubled.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, source);

  std::vector<int> withRemoval{5, 5, 6};
  int taken = CE::GetRandom(withRemoval, true);
  EXPECT_EQ(withRemoval.size(), 2u);
  // If a 5 was taken, the other 5 must remain; if the 6 was taken, none is left. Removing by value
  // and erasing both 5s would already fail the size check.
  EXPECT_EQ(std::count(withRemoval.begin(), withRemoval.end(), taken), taken == 5 ? 1 : 0);
}

TEST(CollectionExtensions, GuardedLookups) {
  std::vector<int> v{10, 20, 30};
  int out = -1;
  EXPECT_TRUE(CE::TryGet(v, 2, out));
  EXPECT_EQ(out, 30);
  // These are the nearest indexes outside 0..2. Each failure must also clear the output, which
  // still holds 30 from the call above on the first pass.
  for (int bad : {-1, 3}) {
    EXPECT_FALSE(CE::TryGet(v, bad, out));
    EXPECT_EQ(out, 0);
    EXPECT_EQ(CE::ElementAt(v, bad), 0);
  }
  EXPECT_EQ(CE::ElementAt(v, 1), 20);
  EXPECT_EQ(CE::First(std::vector<int>{}), 0);
  EXPECT_EQ(CE::Last(v), 30);
}

TEST(CollectionExtensions, StackAccessTakesTheLastElement) {
  std::vector<int> empty;
  // EXPECT_THROW checks only the type, so the inner handler checks the message and rethrows for
  // the outer check.
  EXPECT_THROW(
      {
        try {
          CE::Peek(empty);
        } catch (const InvalidOperationError& e) {
          EXPECT_STREQ(e.what(), "The stack is empty.");
          throw;
        }
      },
      InvalidOperationError);
  EXPECT_THROW(CE::Pop(empty), InvalidOperationError);

  // With a duplicate of the top further down, the top itself goes.
  std::vector<int> stack{7, 1, 7};
  // Removing the first element equal to 7 would leave {1, 7} instead.
  EXPECT_EQ(CE::Pop(stack), 7);
  EXPECT_EQ(stack, (std::vector<int>{7, 1}));

  ObservableList<int> observed;
  observed.Add(3);
  observed.Add(4);
  EXPECT_EQ(CE::Pop(observed), 4);
  EXPECT_EQ(observed.Count(), 1);

  std::list<int> linked{1, 2};
  EXPECT_EQ(CE::PopLast(linked), 2);
  EXPECT_EQ(CE::PopLast(linked), 1);
  // On an empty list PopLast returns the default value, where Pop throws.
  EXPECT_EQ(CE::PopLast(linked), 0);
}

TEST(CollectionExtensions, Dictionaries) {
  std::map<std::string, int> d{{"a", 1}, {"b", 2}, {"c", 2}};
  // Both b and c hold 2; the map walks its keys in sorted order, so b is found first.
  EXPECT_EQ(CE::GetKey(d, 2), "b");
  EXPECT_EQ(CE::GetKey(d, 9), "");
  int removed = -1;
  EXPECT_FALSE(CE::Remove(d, std::string("x"), removed));
  EXPECT_EQ(removed, 0);
  EXPECT_TRUE(CE::Remove(d, std::string("a"), removed));
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(d.size(), 2u);
  // An existing entry is changed, 2 - 3 = -1, while a missing key starts from 0 and ends at 4.
  CE::Increment(d, std::string("b"), -3);
  CE::Increment(d, std::string("z"), 4);
  EXPECT_EQ(d["b"], -1);
  EXPECT_EQ(d["z"], 4);
}

TEST(CollectionExtensions, CountingFilteringAndAdditions) {
  std::vector<int> source{1, 2, 3, 4};
  int calls = 0;
  auto even = CE::Where(source, [&](int x) {
    ++calls;
    return x % 2 == 0;
  });
  EXPECT_EQ(calls, 0) << "nothing runs before enumeration";
  // This may move the vector's storage, so the filter has to refer to the vector itself and not to
  // iterators taken earlier. The vector must outlive the filter.
  source.push_back(6);
  std::vector<int> got(even.begin(), even.end());
  EXPECT_EQ(got, (std::vector<int>{2, 4, 6})) << "each enumeration walks the source afresh";
  EXPECT_EQ(CE::Count(even), 3);
  EXPECT_EQ(CE::Count(source, [](int x) { return x > 2; }), 3);

  std::set<int> set{1, 2};
  CE::Union(set, std::vector<int>{2, 3, 3});
  EXPECT_EQ(set, (std::set<int>{1, 2, 3}));
  std::vector<int> list{1};
  // Union on a list skips values already there, including repeats within the additions: the second
  // 3 and the 1 are dropped. AddAll below keeps repeats.
  CE::Union(list, std::vector<int>{2, 3, 3, 1});
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
  CE::AddAll(list, {3, 3});
  CE::AddCount(list, 9, 2);
  // A negative count adds nothing.
  CE::AddCount(list, 8, -1);
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 3, 3, 9, 9}));

  EXPECT_TRUE(CE::ContainsAny(set, {7, 3}));
  EXPECT_FALSE(CE::ContainsAny(set, std::vector<int>{}));
  // True for an empty list, since no element differs from 5.
  EXPECT_TRUE(CE::ContainsOnly(std::vector<int>{}, 5));
  EXPECT_TRUE(CE::ContainsOnly(std::vector<int>{5, 5}, 5));
  EXPECT_FALSE(CE::ContainsOnly(std::vector<int>{5, 6}, 5));
}

TEST(CollectionExtensions, EnumerationWalks) {
  // None comes first because a member with no bits is contained in any value.
  EXPECT_EQ(CE::GetFlags(DamageType::Ground | DamageType::Fire),
            (std::vector<DamageType>{DamageType::None, DamageType::Ground, DamageType::Fire}));
  EXPECT_EQ(CE::GetFlags(AvailableDisasters::Default).back(), AvailableDisasters::Default);

  struct Case {
    ControlMode from;
    int delta;
    ControlMode expected;
  };
  // The number of ControlMode members. A step of -1 - 2 * 3 = -7 makes two full turns more than -1
  // and so lands on the same member; Sandbox plus 4 is one turn plus one step. The unlisted value
  // 9 moves as if it were Menu.
  const int n = 3;
  for (Case c :
       {Case{ControlMode::Menu, 1, ControlMode::Gameplay}, Case{ControlMode::Gameplay, -1, ControlMode::Menu},
        Case{ControlMode::Gameplay, -1 - 2 * n, ControlMode::Menu}, Case{ControlMode::Sandbox, 4, ControlMode::Menu},
        Case{static_cast<ControlMode>(9), 1, ControlMode::Gameplay}})
    EXPECT_EQ(CE::WrapEnum(c.from, c.delta), c.expected) << static_cast<int>(c.from) << " by " << c.delta;
  // Negative members come last in member order.
  EXPECT_EQ(CE::WrapEnum(Result::Pass, 1), Result::Fail);
}

TEST(Pair, ValueEqualityHashAndText) {
  Pair<int, std::string> a(1, "x"), b(1, "x"), c(2, "x");
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a == c);
  EXPECT_EQ((Pair<int, int>(1, 2).ToString()), "(1, 2)");
  // Equal pairs merge, but (1, 2) and (2, 1) stay apart, since the order of the halves counts.
  std::unordered_set<Pair<int, int>> keys{{1, 2}, {1, 2}, {2, 1}};
  EXPECT_EQ(keys.size(), 2u);
}

TEST(CollectionExtensions, AWeightedDrawThatRunsPastEveryEntryTakesTheLast) {
  // A weight no subtraction brings to zero stands for float residue: the
  // walk ends without an entry, and the draw still takes one.
  std::vector<WeightedValue<int>> list{WeightedValue<int>(0.5f, 1), WeightedValue<int>(0.5f, 2)};
  // Arithmetic on NaN stays NaN and ordered comparisons with it are false, so the remainder never
  // reaches zero at either entry. The weight is set directly on the field, after construction.
  list[0].weight = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(CE::GetRandom(list, true), 2);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].value, 1);
}
