/*
 * Checks when the observable dictionary, list and set announce their count, and how their queries
 * and failures behave. A listener appends each announced count to a vector, so one comparison
 * shows which calls announced and in what order. A call that refreshes compares the new count with
 * the last one and stays silent when they are equal, even if the elements changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/binding/ObservableDictionary.h"
#include "foundation/binding/ObservableList.h"
#include "foundation/binding/ObservableSet.h"

namespace {

// Every count a collection announces.
template <class C>
std::vector<int>& Counts(C& collection, std::vector<int>& out) {
  // The listener holds `out` by reference, so the vector has to live as long as the collection may
  // announce.
  collection.OnValueChanged.Add([&out](int n) { out.push_back(n); });
  return out;
}

}  // namespace

TEST(ObservableCollection, DictionaryIndexWritesDoNotRefreshUntilTheNextRefreshingCall) {
  ObservableDictionary<int, std::string> d;
  std::vector<int> counts;
  Counts(d, counts);
  d.Set(1, "a");
  d.Set(2, "b");
  // Count reads the live dictionary, while Value is the count at the last refresh, still 0 after
  // two index writes.
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.Value(), 0);
  EXPECT_TRUE(counts.empty());
  d.Add(3, "c");  // announces the whole difference in one step
  EXPECT_EQ(counts, (std::vector<int>{3}));

  EXPECT_THROW(d.Add(3, "again"), ArgumentError);
  EXPECT_THROW(d.Get(9), std::out_of_range);
  EXPECT_FALSE(d.Remove(9));
  EXPECT_EQ(counts, (std::vector<int>{3}));  // failures and no-ops are silent

  EXPECT_TRUE(d.Remove(1));
  d.Clear();
  d.Clear();
  // 3 comes from Add, 2 from Remove and 0 from the first Clear; the second Clear finds nothing to
  // change.
  EXPECT_EQ(counts, (std::vector<int>{3, 2, 0}));
}

TEST(ObservableCollection, DictionaryLookupsForwardToTheLiveDictionary) {
  ObservableDictionary<std::string, int> d;
  d.Add("a", 1);
  auto keys = d.Keys();
  d.Set("b", 2);
  EXPECT_EQ(std::ranges::distance(keys), 2);  // live, not a copy
  int v = 0;
  EXPECT_TRUE(d.TryGetValue("b", v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(d.TryGetValue("z", v));
  EXPECT_TRUE(d.Contains({"a", 1}));
  EXPECT_FALSE(d.Contains({"a", 2}));
  // Removing by pair needs the value to match as well, so the entry with 1 stays.
  EXPECT_FALSE(d.Remove(std::pair<std::string, int>("a", 2)));
  std::vector<std::pair<std::string, int>> copy(3);
  // Two entries from index 1 fill slots 1 and 2 and leave slot 0 alone. From index 2 they would
  // need a fourth slot, so that call throws.
  d.CopyTo(copy, 1);
  EXPECT_EQ(copy[0].first, "");
  EXPECT_THROW(d.CopyTo(copy, 2), std::out_of_range);
}

TEST(ObservableCollection, ListRefreshesOnSizeChangesAndThrowsOutsideItsRange) {
  ObservableList<int> l;
  std::vector<int> counts;
  Counts(l, counts);
  l.Add(1);
  l.Insert(0, 0);
  l.Set(1, 5);  // never refreshes
  EXPECT_EQ(l.Get(1), 5);
  EXPECT_EQ(l.IndexOf(5), 1);
  EXPECT_EQ(l.IndexOf(7), -1);
  // With two elements, index 3 is outside for Insert, and 2 is already outside for RemoveAt.
  EXPECT_THROW(l.Insert(3, 9), std::out_of_range);
  EXPECT_THROW(l.RemoveAt(2), std::out_of_range);
  EXPECT_THROW(l.Get(-1), std::out_of_range);
  EXPECT_FALSE(l.Remove(7));
  l.RemoveAt(0);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

TEST(ObservableCollection, SetAnnouncesOnlyCountChanges) {
  ObservableSet<int> s;
  std::vector<int> counts;
  Counts(s, counts);
  EXPECT_TRUE(s.Add(1));
  EXPECT_FALSE(s.Add(1));
  s.UnionWith(std::vector<int>{2, 3, 3});
  s.SetEqualTo(std::vector<int>{7, 8, 9});  // same size: silent
  // The set is {7, 8, 9} here. The sequence counts as {9, 10, 11}: 9 leaves, 10 and 11 enter,
  // giving {7, 8, 10, 11} and the count 4. Toggling per element would have taken the repeated 11
  // out again.
  s.SymmetricExceptWith(std::vector<int>{9, 10, 11, 11});
  s.IntersectWith(std::vector<int>{7, 10});
  s.ExceptWith(std::vector<int>{10});
  EXPECT_EQ(counts, (std::vector<int>{1, 3, 4, 2, 1}));
  EXPECT_TRUE(s.Contains(7));
}

TEST(ObservableCollection, SetComparisonsTreatTheSequenceAsASet) {
  ObservableSet<int> s;
  s.UnionWith(std::vector<int>{1, 2});
  struct Case {
    std::vector<int> other;
    bool subset, properSubset, superset, properSuperset, overlaps, equals;
  };
  // Each row is compared with {1, 2}. The first has three elements but two distinct ones, so it is
  // equal and neither relation is proper. The empty row is a proper subset of the set and yet
  // overlaps nothing.
  const Case cases[] = {
      {{1, 2, 2}, true, false, true, false, true, true}, {{1, 2, 3}, true, true, false, false, true, false},
      {{1}, false, false, true, true, true, false},      {{}, false, false, true, true, false, false},
      {{5}, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other.size());
    EXPECT_EQ(s.IsSubsetOf(c.other), c.subset);
    EXPECT_EQ(s.IsProperSubsetOf(c.other), c.properSubset);
    EXPECT_EQ(s.IsSupersetOf(c.other), c.superset);
    EXPECT_EQ(s.IsProperSupersetOf(c.other), c.properSuperset);
    EXPECT_EQ(s.Overlaps(c.other), c.overlaps);
    EXPECT_EQ(s.SetEquals(c.other), c.equals);
  }
}
