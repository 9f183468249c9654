#pragma once
// The nodes of a std set or map kept when it is emptied and taken again by
// later insertions. A level start makes worlds and cities until one suits;
// freeing and allocating a few thousand tile entries per try (the forest,
// the tiles to clear, the building tiles) was a good part of a try, and the
// many small blocks freed made the allocator's next large request pay for
// merging them. A reinserted node lands where a new one would: the
// container's contents and order are the same either way.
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

  // As set.insert(key).
  void Insert(Container& c, const Key& key) {
    if constexpr (requires { c.lower_bound(key); }) {
      // One walk down an ordered set: the place found serves as the hint.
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
    } else {
      if (spare_.empty() || c.contains(key)) {
        c.insert(key);
        return;
      }
      auto node = std::move(spare_.back());
      spare_.pop_back();
      node.value() = key;
      c.insert(std::move(node));
    }
  }

  // As map[key]: the entry of `key`, value-initialised when new.
  template <class C = Container>
  typename C::mapped_type& At(Container& c, const Key& key) {
    if (auto it = c.find(key); it != c.end()) return it->second;
    if (spare_.empty()) return c[key];
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = key;
    node.mapped() = typename C::mapped_type{};
    return c.insert(std::move(node)).position->second;
  }

 private:
  std::vector<typename Container::node_type> spare_;
};

}  // namespace City
