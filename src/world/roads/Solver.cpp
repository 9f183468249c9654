/*
 * Searches the road graph in two ways: a best-first search from start to goal over edge costs, and
 * a breadth-first search for the nearest edge cheaper than a threshold. The first leaves each
 * reached node's cost and predecessor behind, to be read until the next such search begins. Both
 * mark nodes with a generation number, so a new search outdates old marks without clearing the
 * arrays. They keep separate marks, so looking for the closest road leaves a solved path readable.
 */
#include "world/roads/Solver.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace City::Pathfinding {

void Solver::Begin(int largest) {
  if (++generation_ == 0) {  // wrapped: old stamps could match again
    std::fill(nodes_.begin(), nodes_.end(), NodeState{});
    // Zero has to stay unused, because a node with expanded at 0 counts as not yet expanded.
    generation_ = 1;
  }
  Fit(Index(largest));
}

// Growth can move the array, so no reference into nodes_ may be used after a call.
void Solver::Fit(size_t index) {
  if (index < nodes_.size()) return;
  nodes_.resize(std::max(index + 1, nodes_.size() * 2));
}

// Shifts keys up by one row so that slightly negative ones have a slot: with width 10, node -10
// maps to 0 and node 23 to 33.
size_t Solver::Index(int node) const {
  const long long i = static_cast<long long>(node) + graph_->width();
  if (i < 0) throw std::out_of_range("Node " + std::to_string(node) + " lies outside the road graph");
  return static_cast<size_t>(i);
}

uint64_t Solver::Key(float priority, uint32_t order) {
  const uint32_t bits = std::bit_cast<uint32_t>(priority);
  // Negative floats sort in reverse; flipping them (and the sign of the
  // others) makes every float sort as its unsigned bits.
  const uint32_t sortable = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
  // Equal priorities leave the heap in order of their number, which is also the entry's index in
  // queued_.
  return (static_cast<uint64_t>(sortable) << 32) | order;
}

float Solver::Heuristic(int a, int b) const {
  int ax = 0, ay = 0, bx = 0, by = 0;
  graph_->GetPosition(a, ax, ay);
  graph_->GetPosition(b, bx, by);
  return static_cast<float>(std::abs(ax - bx) + std::abs(ay - by));
}

bool Solver::GenerateSolution(int start, int goal) {
  const Graph& g = *graph_;
  const EdgeCosts& edges = g.weights();
  const int w = g.width();
  // Every node within reach is below this key, give or take a row.
  Begin(std::max({start, goal, w * (w + 2)}));
  heap_.clear();
  queued_.clear();
  order_ = 0;
  expansions_ = 0;
  const size_t s = Index(start);
  Fit(s);
  // The start is its own predecessor, which marks the end of a walk back along the path.
  nodes_[s] = {generation_, 0u, 0.0f, start};
  Push(0.0f, start);
  int goalX = 0, goalY = 0;
  g.GetPosition(goal, goalX, goalY);
  const bool straightBonus = straightPathPriority_ < 1.0f;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>{});
    const int current = queued_[static_cast<uint32_t>(heap_.back())];
    heap_.pop_back();
    if (current == goal) return true;
    const size_t c = Index(current);
    // A node expanded before at its present cost would add nothing now:
    // every neighbour already holds a cost at least as good.
    NodeState& here = nodes_[c];
    if (here.expanded == generation_) continue;
    here.expanded = generation_;
    ++expansions_;
    int x = 0, y = 0;
    g.GetPosition(current, x, y);
    // Copied out because Fit below may reallocate nodes_ and leave here dangling.
    const float hereCost = here.cost;
    const int previous = here.from;
    int straight = -1;  // the direction from the previous node, when the bonus counts
    if (straightBonus && previous != current) {
      int px = 0, py = 0;
      g.GetPosition(previous, px, py);
      straight = static_cast<int>(Graph::GetDirection(px, py, x, y));
    }
    for (Direction d : Graph::directions) {
      // The edge leaving current in d, the node across it and its position,
      // as Graph's EdgeKey, Neighbor and GetPosition give them.
      int key = 0, next = 0;
      // An edge has one key from either end: vertical ones use the southern node, horizontal ones
      // the negated western node. With width 10, north from 23 and south from 33 both give 23;
      // east from 23 and west from 24 both give -23.
      if (current >= 0) {
        switch (d) {
          case Direction::North: key = current, next = current + w; break;
          case Direction::East: key = -current, next = current + 1; break;
          case Direction::South: key = current - w, next = current - w; break;
          case Direction::West: key = -(current - 1), next = current - 1; break;
        }
      } else {
        g.EdgeKey(x, y, d, key);
        next = g.Neighbor(x, y, d);
      }
      const float* edge = edges.Find(key);
      if (!edge) continue;
      const float cost = hereCost + *edge;
      const size_t n = Index(next);
      Fit(n);
      NodeState& there = nodes_[n];
      if (there.stamp == generation_ && there.cost <= cost) continue;
      // Clearing expanded lets a node that was already expanded be expanded again at its lower
      // cost.
      there = {generation_, 0u, cost, current};
      int nx = 0, ny = 0;
      if (next >= 0 && current >= 0) {
        nx = x, ny = y;
        switch (d) {
          case Direction::North: ++ny; break;
          case Direction::South: --ny; break;
          case Direction::East:
            if (++nx == w) nx = 0, ++ny;
            break;
          case Direction::West:
            if (--nx < 0) nx = w - 1, --ny;
            break;
        }
      } else {
        g.GetPosition(next, nx, ny);
      }
      float priority = cost + static_cast<float>(std::abs(nx - goalX) + std::abs(ny - goalY));
      // Only the queue order is favoured, not the stored cost: at a factor of 0.99, a priority of
      // 20 becomes 19.8.
      if (straight == static_cast<int>(d)) priority *= straightPathPriority_;
      Push(priority, next);
    }
  }
  return false;
}

// Nearness counts edges, not cost. The result is the far end of the first edge below the
// threshold, so it is a neighbour even when start already touches such an edge.
int Solver::FindClosest(int start, float threshold) {
  const Graph& g = *graph_;
  if (++visitGeneration_ == 0) {
    std::fill(visited_.begin(), visited_.end(), 0u);
    visitGeneration_ = 1;
  }
  auto visit = [&](int node) {
    const size_t i = Index(node);
    if (i >= visited_.size()) visited_.resize(std::max(i + 1, visited_.size() * 2), 0u);
    if (visited_[i] == visitGeneration_) return false;
    visited_[i] = visitGeneration_;
    return true;
  };
  fifo_.clear();
  fifo_.push_back(start);
  visit(start);
  // A negative count becomes 0 before the unsigned conversion, and the loop then ends at once.
  const size_t limit = static_cast<size_t>(std::max(g.Count(), 0));
  while (!fifo_.empty() && fifo_.size() <= limit) {
    const int current = fifo_.front();
    fifo_.pop_front();
    int x = 0, y = 0;
    g.GetPosition(current, x, y);
    for (Direction d : g.FindNeighbors(x, y)) {
      const int next = g.Neighbor(x, y, d);
      if (g.Cost(x, y, d) < threshold) return next;
      if (visit(next)) fifo_.push_back(next);
    }
  }
  return 0;
}

// Also true for nodes queued but never expanded, whose cost may not be the lowest possible.
bool Solver::Reached(int node) const {
  const long long i = static_cast<long long>(node) + graph_->width();
  return i >= 0 && static_cast<size_t>(i) < nodes_.size() && nodes_[static_cast<size_t>(i)].stamp == generation_;
}

int Solver::CameFrom(int node) const {
  if (!Reached(node)) throw std::out_of_range("Node " + std::to_string(node) + " was not reached");
  return nodes_[Index(node)].from;
}

float Solver::CostSoFar(int node) const {
  if (!Reached(node)) throw std::out_of_range("Node " + std::to_string(node) + " was not reached");
  return nodes_[Index(node)].cost;
}

}  // namespace City::Pathfinding
