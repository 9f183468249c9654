/*
 * Keeps items in a vector and writes its size to the inherited observable after each add, insert
 * or removal. An index from a caller passes through Checked before the vector is changed, so a bad
 * one leaves both the items and the count as they were.
 */
#pragma once
// A growable list that announces its count. Indexed writes never refresh
// it. Positions outside the list throw std::out_of_range.
#include <algorithm>
#include <vector>

#include "foundation/binding/ObservableCollection.h"

template <class T>
class ObservableList : public ObservableCollection<std::vector<T>, T> {
 public:
  ObservableList() = default;

  const T& Get(int index) const { return this->backingCollection_.at(Checked(index, false)); }
  void Set(int index, T value) { this->backingCollection_.at(Checked(index, false)) = std::move(value); }
  // Compares with == from the front and gives the first match, or -1 when there is none.
  int IndexOf(const T& item) const {
    const auto& v = this->backingCollection_;
    auto it = std::find(v.begin(), v.end(), item);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  void Add(T item) {
    this->backingCollection_.push_back(std::move(item));
    // Listeners run inside this call, after the item is in place, so one that reads the list
    // already finds it.
    this->RefreshCount();
  }
  void Insert(int index, T item) {
    auto& v = this->backingCollection_;
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(Checked(index, true)), std::move(item));
    this->RefreshCount();
  }
  void RemoveAt(int index) {
    auto& v = this->backingCollection_;
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(Checked(index, false)));
    this->RefreshCount();
  }
  // Removes the first equal item.
  bool Remove(const T& item) {
    // The item is not read after this search, so it may refer to an element of this very list.
    int i = IndexOf(item);
    if (i >= 0) this->backingCollection_.erase(this->backingCollection_.begin() + i);
    this->RefreshCount();
    return i >= 0;
  }

 private:
  // endAllowed admits the position just past the last item, which only Insert can use: with 3
  // items, index 3 appends there but is refused by Get, Set and RemoveAt.
  size_t Checked(int index, bool endAllowed) const {
    size_t n = this->backingCollection_.size();
    if (index < 0 || static_cast<size_t>(index) > n || (!endAllowed && static_cast<size_t>(index) == n))
      throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    return static_cast<size_t>(index);
  }
};
