#pragma once
// A plain list of (item, priority) pairs in insertion order. Dequeue takes
// the first pair with the smallest priority, so among equal priorities the
// earliest inserted wins. The road network orders buildings and trunk-road
// candidates with it; lists are short, a linear scan is enough.
#include <stdexcept>
#include <utility>
#include <vector>

namespace City::Pathfinding {

template <class T>
class PriorityQueue {
 public:
  std::vector<std::pair<T, float>> contents;

  void Enqueue(T item, float priority) { contents.emplace_back(std::move(item), priority); }
  T Dequeue() {
    if (contents.empty()) throw std::out_of_range("Dequeue from an empty priority queue");
    size_t best = 0;
    for (size_t i = 1; i < contents.size(); ++i)
      if (contents[i].second < contents[best].second) best = i;
    T item = std::move(contents[best].first);
    contents.erase(contents.begin() + static_cast<std::ptrdiff_t>(best));
    return item;
  }
  int Count() const { return static_cast<int>(contents.size()); }
  void Clear() { contents.clear(); }
  PriorityQueue Duplicate() const { return *this; }

  friend PriorityQueue operator+(const PriorityQueue& a, const PriorityQueue& b) {
    PriorityQueue joined = a;
    joined.contents.insert(joined.contents.end(), b.contents.begin(), b.contents.end());
    return joined;
  }
};

}  // namespace City::Pathfinding
