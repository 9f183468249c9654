/*
 * Wraps an unordered set and adds set algebra against any iterable range. Methods that change
 * members finish the whole change before a single RefreshCount, so listeners find the final
 * members and hear one count at most per call. Where the other side must be searched or its
 * distinct members counted, it is first copied into a Set.
 */
#pragma once
// A hash set that announces its count. Changes that keep the size (re-adding
// a member, replacing members one for one) are silent.
#include <functional>
#include <unordered_set>

#include "foundation/binding/ObservableCollection.h"

template <class T, class Hash = std::hash<T>>
class ObservableSet : public ObservableCollection<std::unordered_set<T, Hash>, T> {
 public:
  using Set = std::unordered_set<T, Hash>;

  ObservableSet() = default;

  // Whether the item was new.
  bool Add(const T& item) {
    bool added = this->backingCollection_.insert(item).second;
    this->RefreshCount();
    return added;
  }
  bool Remove(const T& item) {
    bool removed = this->backingCollection_.erase(item) > 0;
    this->RefreshCount();
    return removed;
  }
  bool Contains(const T& item) const { return this->backingCollection_.contains(item); }

  template <class Range>
  void ExceptWith(const Range& other) {
    for (const auto& x : other) this->backingCollection_.erase(x);
    this->RefreshCount();
  }
  template <class Range>
  void IntersectWith(const Range& other) {
    // The copy gives hashed lookups whatever kind of range was passed, and it stays intact while
    // members are erased below.
    Set keep = Distinct(other);
    std::erase_if(this->backingCollection_, [&](const T& x) { return !keep.contains(x); });
    this->RefreshCount();
  }
  template <class Range>
  void SymmetricExceptWith(const Range& other) {
    // Each distinct item toggles membership once: {1, 2} with [2, 3, 3] becomes {1, 3}. Without
    // Distinct the second 3 would take out the one just inserted.
    for (const T& x : Distinct(other))
      if (!this->backingCollection_.erase(x)) this->backingCollection_.insert(x);
    this->RefreshCount();
  }
  template <class Range>
  void UnionWith(const Range& other) {
    for (const auto& x : other) this->backingCollection_.insert(x);
    this->RefreshCount();
  }
  // Replaces the members with those of `other` and refreshes once, so the
  // emptied state in between is never announced.
  template <class Range>
  void SetEqualTo(const Range& other) {
    this->backingCollection_.clear();
    for (const auto& x : other) this->backingCollection_.insert(x);
    this->RefreshCount();
  }

  template <class Range>
  bool IsSubsetOf(const Range& other) const {
    return Subset(this->backingCollection_, Distinct(other));
  }
  template <class Range>
  bool IsProperSubsetOf(const Range& other) const {
    Set o = Distinct(other);
    // Sizes are compared after duplicates are dropped: {1, 2} is not a proper subset of [1, 2, 2],
    // although that range has three entries.
    return this->backingCollection_.size() < o.size() && Subset(this->backingCollection_, o);
  }
  template <class Range>
  bool IsSupersetOf(const Range& other) const {
    // An empty range gives true, since Subset then finds nothing missing.
    return Subset(Distinct(other), this->backingCollection_);
  }
  template <class Range>
  bool IsProperSupersetOf(const Range& other) const {
    Set o = Distinct(other);
    return o.size() < this->backingCollection_.size() && Subset(o, this->backingCollection_);
  }
  template <class Range>
  bool Overlaps(const Range& other) const {
    // Stops at the first shared member, so no copy of the range is needed; an empty range gives
    // false.
    for (const auto& x : other)
      if (this->backingCollection_.contains(x)) return true;
    return false;
  }
  template <class Range>
  bool SetEquals(const Range& other) const {
    Set o = Distinct(other);
    // With equal sizes and no duplicates on either side, inclusion in one direction is enough to
    // prove equality.
    return o.size() == this->backingCollection_.size() && Subset(o, this->backingCollection_);
  }

 private:
  template <class Range>
  static Set Distinct(const Range& other) {
    return Set(std::begin(other), std::end(other));
  }
  // Expects a and b to be free of duplicates only by being sets; an empty a is a subset of
  // anything.
  static bool Subset(const Set& a, const Set& b) {
    for (const T& x : a)
      if (!b.contains(x)) return false;
    return true;
  }
};
