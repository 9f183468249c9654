#pragma once
// A hash dictionary that announces its count. Indexed writes (Set) store at
// once but never refresh the count, also for a new key.
#include <cstddef>
#include <functional>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "foundation/binding/ObservableCollection.h"
#include "foundation/util/ArgumentError.h"

// A live view of the keys (index 0) or the values (index 1) of a map. Written
// out rather than std::views::keys, which clang 14 cannot instantiate over
// this standard library's ref_view (the sanitizer build uses clang).
template <class Map, std::size_t Index>
class MapPartView {
 public:
  class iterator {
   public:
    using Inner = typename Map::const_iterator;
    using value_type = std::remove_cvref_t<decltype(std::get<Index>(*std::declval<Inner>()))>;
    using difference_type = std::ptrdiff_t;
    using reference = const value_type&;
    using pointer = const value_type*;
    using iterator_category = std::forward_iterator_tag;

    iterator() = default;
    explicit iterator(Inner inner) : inner_(inner) {}
    reference operator*() const { return std::get<Index>(*inner_); }
    pointer operator->() const { return &std::get<Index>(*inner_); }
    iterator& operator++() {
      ++inner_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++inner_;
      return old;
    }
    bool operator==(const iterator& other) const { return inner_ == other.inner_; }

   private:
    Inner inner_{};
  };

  explicit MapPartView(const Map& map) : map_(&map) {}
  iterator begin() const { return iterator(map_->begin()); }
  iterator end() const { return iterator(map_->end()); }

 private:
  const Map* map_;
};

template <class TKey, class TValue, class Hash = std::hash<TKey>>
class ObservableDictionary
    : public ObservableCollection<std::unordered_map<TKey, TValue, Hash>, std::pair<TKey, TValue>> {
 public:
  using Pair = std::pair<TKey, TValue>;

  ObservableDictionary() = default;

  // Throws std::out_of_range for a missing key.
  const TValue& Get(const TKey& key) const {
    auto it = this->backingCollection_.find(key);
    if (it == this->backingCollection_.end())
      throw std::out_of_range("The given key was not present in the dictionary.");
    return it->second;
  }
  void Set(const TKey& key, TValue value) { this->backingCollection_.insert_or_assign(key, std::move(value)); }

  using Map = std::unordered_map<TKey, TValue, Hash>;
  MapPartView<Map, 0> Keys() const { return MapPartView<Map, 0>(this->backingCollection_); }
  MapPartView<Map, 1> Values() const { return MapPartView<Map, 1>(this->backingCollection_); }
  bool ContainsKey(const TKey& key) const { return this->backingCollection_.contains(key); }
  bool TryGetValue(const TKey& key, TValue& value) const {
    auto it = this->backingCollection_.find(key);
    if (it == this->backingCollection_.end()) return false;
    value = it->second;
    return true;
  }

  // Throws ArgumentError when the key is already there.
  void Add(const TKey& key, TValue value) {
    if (!this->backingCollection_.try_emplace(key, std::move(value)).second)
      throw ArgumentError("An item with the same key has already been added.", "key");
    this->RefreshCount();
  }
  void Add(const Pair& item) { Add(item.first, item.second); }
  bool Remove(const TKey& key) {
    bool removed = this->backingCollection_.erase(key) > 0;
    this->RefreshCount();
    return removed;
  }
  // The pair is removed only when the key holds an equal value.
  bool Remove(const Pair& item) {
    bool removed = false;
    auto it = this->backingCollection_.find(item.first);
    if (it != this->backingCollection_.end() && it->second == item.second) {
      this->backingCollection_.erase(it);
      removed = true;
    }
    this->RefreshCount();
    return removed;
  }
  bool Contains(const Pair& item) const {
    auto it = this->backingCollection_.find(item.first);
    return it != this->backingCollection_.end() && it->second == item.second;
  }
};
