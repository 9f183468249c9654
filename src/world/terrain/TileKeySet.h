#pragma once
// A set of tile keys, one bit per key, walked in ascending order. A city's
// layout bulldozes every plot it builds on, and a tree set's insertions (a
// walk down the tree and a rebalance per tile) and its emptying at the next
// world were a good part of a level start's search for a city. The words
// are kept when it is emptied; only those that were written are cleared.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace City {

class TileKeySet {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = const int*;
    using reference = int;

    const_iterator() = default;
    int operator*() const { return key_; }
    const_iterator& operator++() {
      key_ = set_->NextFrom(key_ + 1);
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return key_ == other.key_; }

   private:
    friend class TileKeySet;
    const_iterator(const TileKeySet* set, int key) : set_(set), key_(key) {}
    const TileKeySet* set_ = nullptr;
    int key_ = -1;  // -1 past the end
  };
  using value_type = int;
  using iterator = const_iterator;

  bool contains(int key) const {
    if (key < 0) return false;
    const size_t w = static_cast<size_t>(key) >> 6;
    return w < words_.size() && ((words_[w] >> (key & 63)) & 1u) != 0;
  }

  // True when the key was not in the set yet. Tile keys are never negative.
  bool insert(int key) {
    if (key < 0) throw std::out_of_range("a tile key is never negative: " + std::to_string(key));
    const size_t w = static_cast<size_t>(key) >> 6;
    if (w >= words_.size()) words_.resize(w + 1, 0);
    const uint64_t bit = uint64_t{1} << (key & 63);
    if (words_[w] & bit) return false;
    words_[w] |= bit;
    ++count_;
    if (w < lowWord_) lowWord_ = w;
    if (w + 1 > highWord_) highWord_ = w + 1;
    return true;
  }

  // The number removed (0 or 1).
  size_t erase(int key) {
    if (!contains(key)) return 0;
    words_[static_cast<size_t>(key) >> 6] &= ~(uint64_t{1} << (key & 63));
    --count_;
    return 1;
  }

  void clear() {
    for (size_t w = lowWord_; w < highWord_; ++w) words_[w] = 0;
    count_ = 0;
    lowWord_ = SIZE_MAX;
    highWord_ = 0;
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const_iterator begin() const { return {this, count_ == 0 ? -1 : NextFrom(static_cast<int>(lowWord_ * 64))}; }
  const_iterator end() const { return {this, -1}; }

 private:
  // The smallest key in the set from `from` on, or -1.
  int NextFrom(int from) const {
    size_t w = static_cast<size_t>(from) >> 6;
    if (w >= highWord_) return -1;
    uint64_t bits = words_[w] & (~uint64_t{0} << (from & 63));
    while (bits == 0) {
      if (++w >= highWord_) return -1;
      bits = words_[w];
    }
    return static_cast<int>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
  }

  std::vector<uint64_t> words_;
  size_t count_ = 0;
  // The words written since the last clear: [lowWord_, highWord_).
  size_t lowWord_ = SIZE_MAX;
  size_t highWord_ = 0;
};

}  // namespace City
