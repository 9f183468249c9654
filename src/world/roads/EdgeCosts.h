#pragma once
// The costs of the road graph's edges by edge key: x + y·w for the edge
// from vertex (x, y) north, −(x + y·w) for the edge east. It behaves as a
// map from key to cost (an edge exists exactly when its key is present) but
// keeps two dense rows of slots, so that a search reads an edge with one
// index. Key 0 names both edges of vertex (0, 0), as it would in a map: one
// slot.
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace City::Pathfinding {

class EdgeCosts {
 public:
  bool Contains(int key) const {
    const float* slot = Slot(key);
    return slot && !std::isnan(*slot);
  }
  // Null when the edge does not exist.
  const float* Find(int key) const {
    const float* slot = Slot(key);
    return slot && !std::isnan(*slot) ? slot : nullptr;
  }
  float* Find(int key) { return const_cast<float*>(static_cast<const EdgeCosts*>(this)->Find(key)); }
  // Adds or replaces.
  void Set(int key, float cost);
  // True when there was an edge.
  bool Erase(int key);
  void Clear();
  int Count() const { return count_; }

  // Every edge key, north edges (ascending) then east edges; for tools,
  // tests and benchmarks.
  std::vector<int> Keys() const;

 private:
  static constexpr float kAbsent = std::numeric_limits<float>::quiet_NaN();
  const float* Slot(int key) const {
    const std::vector<float>& row = key >= 0 ? north_ : east_;
    const size_t i = key >= 0 ? static_cast<size_t>(key) : static_cast<size_t>(-static_cast<long long>(key));
    return i < row.size() ? &row[i] : nullptr;
  }

  std::vector<float> north_;  // index = key (key 0 lives here)
  std::vector<float> east_;   // index = −key
  int count_ = 0;
};

}  // namespace City::Pathfinding
