#pragma once
// A count per tile key (the trees on a forested tile), held by key in one
// array beside a set of the keys that have an entry. Each new world plants
// its forest tile by tile and a city's layout asks about the forest of every
// tile it weighs: a hash map's node per entry, and its emptying at the next
// world, were a good part of a level start's search for a city.
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "world/terrain/TileKeySet.h"

namespace City {

class TileKeyCounts {
 public:
  // Walks the entries in ascending key order as (key, count) pairs.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<int, int>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;

    const_iterator() = default;
    value_type operator*() const { return {*key_, (*values_)[static_cast<size_t>(*key_)]}; }
    const_iterator& operator++() {
      ++key_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++key_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return key_ == other.key_; }

   private:
    friend class TileKeyCounts;
    const_iterator(TileKeySet::const_iterator key, const std::vector<int>* values) : key_(key), values_(values) {}
    TileKeySet::const_iterator key_;
    const std::vector<int>* values_ = nullptr;
  };
  using iterator = const_iterator;

  bool contains(int key) const { return keys_.contains(key); }

  int at(int key) const {
    if (!contains(key)) throw std::out_of_range("TileKeyCounts: no entry for tile key " + std::to_string(key));
    return values_[static_cast<size_t>(key)];
  }

  // The entry of `key`, made with a count of 0 when new.
  int& operator[](int key) {
    if (keys_.insert(key)) {
      if (static_cast<size_t>(key) >= values_.size()) values_.resize(static_cast<size_t>(key) + 1, 0);
      values_[static_cast<size_t>(key)] = 0;
    }
    return values_[static_cast<size_t>(key)];
  }

  size_t erase(int key) { return keys_.erase(key); }
  void clear() { keys_.clear(); }
  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  const_iterator begin() const { return {keys_.begin(), &values_}; }
  const_iterator end() const { return {keys_.end(), &values_}; }

 private:
  TileKeySet keys_;
  std::vector<int> values_;  // by key; only entries in keys_ mean anything
};

}  // namespace City
