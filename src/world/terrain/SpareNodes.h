#pragma once
// The nodes of a std set kept when it is emptied and taken again by later
// insertions: the removed trees of a world are emptied with each new world a
// level start makes, and freeing and allocating their entries per try made
// the allocator's next large request pay for merging the freed blocks. A
// reinserted node lands where a new one would: the set's contents and order
// are the same either way.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace City {

template <class Container>
class SpareNodes {
 public:
  using Key = typename Container::key_type;

  SpareNodes() = default;
  // The spares belong to their owner alone.
  SpareNodes(const SpareNodes&) {}
  SpareNodes& operator=(const SpareNodes&) { return *this; }

  // Empties the container, keeping its nodes.
  void Clear(Container& c) {
    const size_t needed = spare_.size() + c.size();
    if (needed > spare_.capacity()) spare_.reserve(std::max(needed, 2 * spare_.capacity()));
    while (!c.empty()) spare_.push_back(c.extract(c.begin()));
  }

  // Removes the entry of `key`, if any, keeping its node.
  void Erase(Container& c, const Key& key) {
    auto node = c.extract(key);
    if (!node.empty()) spare_.push_back(std::move(node));
  }

  // As set.insert(key), with one walk down the set: the place found serves
  // as the hint.
  void Insert(Container& c, const Key& key) {
    const auto at = c.lower_bound(key);
    if (at != c.end() && !c.key_comp()(key, *at)) return;
    if (spare_.empty()) {
      c.insert(at, key);
      return;
    }
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.value() = key;
    c.insert(at, std::move(node));
  }

 private:
  std::vector<typename Container::node_type> spare_;
};

}  // namespace City
