/*
 * Turns vertices and directions into edge keys, and reads or scales the costs behind them in the
 * shared table. EdgeKey is the common step: IsPassable, Cost and UpdateCost get their key from it,
 * and FindNeighbors asks IsPassable about each direction in turn.
 */
#include "world/roads/Graph.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace City::Pathfinding {

void Graph::GetPosition(int key, int& x, int& y) const {
  const int k = std::abs(key);
  // With width 10, vertex (3, 2) has node key 23 and east edge key -23; both give back x = 3 and y
  // = 2.
  x = k % width_;
  y = k / width_;
}

int Graph::Neighbor(int x, int y, Direction d) const {
  switch (d) {
    case Direction::North: return NodeKey(x, y + 1);
    case Direction::East: return NodeKey(x + 1, y);
    case Direction::South: return NodeKey(x, y - 1);
    case Direction::West: return NodeKey(x - 1, y);
  }
  throw std::logic_error("No node in this direction");
}

bool Graph::EdgeKey(int x, int y, Direction d, int& key) const {
  switch (d) {
    case Direction::North: key = VerticalKey(x, y); return true;
    case Direction::East: key = HorizontalKey(x, y); return true;
    // An edge is stored once, under its southern or western end: with width 10, south of (3, 2) is
    // north of (3, 1), key 13.
    case Direction::South: key = VerticalKey(x, y - 1); return true;
    case Direction::West: key = HorizontalKey(x - 1, y); return true;
  }
  return false;
}

bool Graph::IsPassable(int x, int y, Direction d) const {
  int key = 0;
  return EdgeKey(x, y, d, key) && weights_->Contains(key);
}

float Graph::Cost(int x, int y, Direction d) const {
  int key = 0;
  if (!EdgeKey(x, y, d, key)) return std::numeric_limits<float>::infinity();
  const float* cost = weights_->Find(key);
  if (!cost) throw std::out_of_range("No edge " + std::to_string(key) + " in the road graph");
  return *cost;
}

void Graph::UpdateCost(int x, int y, Direction d, float modifier) {
  int key = 0;
  if (!EdgeKey(x, y, d, key)) return;
  float* cost = weights_->Find(key);
  if (!cost) throw std::out_of_range("No edge " + std::to_string(key) + " in the road graph");
  *cost *= modifier;
}

Neighbors Graph::FindNeighbors(int x, int y) const {
  Neighbors out;
  for (Direction d : directions)
    if (IsPassable(x, y, d)) out.items[static_cast<size_t>(out.count++)] = d;
  return out;
}

Direction Graph::GetDirection(int ax, int ay, int bx, int by) {
  // x is compared first, so (0, 0) to (1, 5) gives East.
  if (bx > ax) return Direction::East;
  if (bx < ax) return Direction::West;
  if (by > ay) return Direction::North;
  if (by < ay) return Direction::South;
  throw std::logic_error("No direction unites positions " + std::to_string(ax) + "," + std::to_string(ay) + " and " +
                         std::to_string(bx) + "," + std::to_string(by));
}

}  // namespace City::Pathfinding
