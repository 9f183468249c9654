#pragma once
// The road lattice: grid vertices (x, y) with node key x + y·w, joined by
// the edges present in a cost table the road network owns and edits in
// place (the graph keeps a reference, not a copy). The edge north of (x, y)
// has key x + y·w, the edge east of it −(x + y·w); the position of a key k
// is (|k| mod w, |k| div w), so an edge key names the vertex it starts from.
#include <array>

#include "foundation/records/Direction.h"
#include "world/roads/EdgeCosts.h"

namespace City::Pathfinding {

// The directions whose edge leaves a vertex, in the order North, East,
// South, West.
struct Neighbors {
  std::array<Direction, 4> items{};
  int count = 0;
  const Direction* begin() const { return items.data(); }
  const Direction* end() const { return items.data() + count; }
};

class Graph {
 public:
  static constexpr std::array<Direction, 4> directions{Direction::North, Direction::East, Direction::South,
                                                       Direction::West};

  Graph(EdgeCosts& weights, int width) : weights_(&weights), width_(width) {}

  EdgeCosts& weights() const { return *weights_; }
  int width() const { return width_; }
  int Count() const { return weights_->Count(); }

  void GetPosition(int key, int& x, int& y) const;
  // Throws std::logic_error "No node in this direction" for any other value.
  int Neighbor(int x, int y, Direction d) const;
  bool IsPassable(int x, int y, Direction d) const;
  // Infinity for a direction value of 4 or more; a missing edge throws
  // std::out_of_range.
  float Cost(int x, int y, Direction d) const;
  // Multiplies the edge's cost; a missing edge throws std::out_of_range.
  void UpdateCost(int x, int y, Direction d, float modifier);
  Neighbors FindNeighbors(int x, int y) const;
  // East or West wins over North or South; equal points throw
  // std::logic_error "No direction unites positions {0},{1} and {2},{3}".
  static Direction GetDirection(int ax, int ay, int bx, int by);

  int NodeKey(int x, int y) const { return x + y * width_; }
  int VerticalKey(int x, int y) const { return x + y * width_; }
  int HorizontalKey(int x, int y) const { return -x - y * width_; }
  // The key of the edge leaving (x, y) in d; false for no such direction.
  bool EdgeKey(int x, int y, Direction d, int& key) const;

 private:
  EdgeCosts* weights_;
  int width_;
};

}  // namespace City::Pathfinding
