#include "world/roads/Solver.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace City::Pathfinding {

void Solver::Begin(int largest) {
  if (++generation_ == 0) {  // wrapped: old stamps could match again
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    generation_ = 1;
  }
  Fit(Index(largest));
}

void Solver::Fit(size_t index) {
  if (index < stamp_.size()) return;
  const size_t size = std::max(index + 1, stamp_.size() * 2);
  stamp_.resize(size, 0u);
  cost_.resize(size, 0.0f);
  from_.resize(size, 0);
}

size_t Solver::Index(int node) const {
  const long long i = static_cast<long long>(node) + graph_->width();
  if (i < 0) throw std::out_of_range("Node " + std::to_string(node) + " lies outside the road graph");
  return static_cast<size_t>(i);
}

void Solver::Push(float priority, int node) {
  heap_.push_back({priority, order_++, node});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

float Solver::Heuristic(int a, int b) const {
  int ax = 0, ay = 0, bx = 0, by = 0;
  graph_->GetPosition(a, ax, ay);
  graph_->GetPosition(b, bx, by);
  return static_cast<float>(std::abs(ax - bx) + std::abs(ay - by));
}

bool Solver::GenerateSolution(int start, int goal) {
  const Graph& g = *graph_;
  // Every node within reach is below this key, give or take a row.
  Begin(std::max({start, goal, g.width() * (g.width() + 2)}));
  heap_.clear();
  order_ = 0;
  expansions_ = 0;
  const size_t s = Index(start);
  Fit(s);
  stamp_[s] = generation_;
  cost_[s] = 0.0f;
  from_[s] = start;
  Push(0.0f, start);
  int goalX = 0, goalY = 0;
  g.GetPosition(goal, goalX, goalY);
  const bool straightBonus = straightPathPriority_ < 1.0f;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    const int current = heap_.back().node;
    heap_.pop_back();
    if (current == goal) return true;
    ++expansions_;
    int x = 0, y = 0;
    g.GetPosition(current, x, y);
    const size_t c = Index(current);
    const float here = cost_[c];
    const int previous = from_[c];
    int px = 0, py = 0;
    g.GetPosition(previous, px, py);
    for (Direction d : g.FindNeighbors(x, y)) {
      const int next = g.Neighbor(x, y, d);
      const float cost = here + g.Cost(x, y, d);
      const size_t n = Index(next);
      Fit(n);
      if (stamp_[n] == generation_ && cost_[n] <= cost) continue;
      stamp_[n] = generation_;
      cost_[n] = cost;
      int nx = 0, ny = 0;
      g.GetPosition(next, nx, ny);
      float priority = cost + static_cast<float>(std::abs(nx - goalX) + std::abs(ny - goalY));
      if (straightBonus && previous != current && Graph::GetDirection(px, py, x, y) == d)
        priority *= straightPathPriority_;
      Push(priority, next);
      from_[n] = current;
    }
  }
  return false;
}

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

bool Solver::Reached(int node) const {
  const long long i = static_cast<long long>(node) + graph_->width();
  return i >= 0 && static_cast<size_t>(i) < stamp_.size() && stamp_[static_cast<size_t>(i)] == generation_;
}

int Solver::CameFrom(int node) const {
  if (!Reached(node)) throw std::out_of_range("Node " + std::to_string(node) + " was not reached");
  return from_[Index(node)];
}

float Solver::CostSoFar(int node) const {
  if (!Reached(node)) throw std::out_of_range("Node " + std::to_string(node) + " was not reached");
  return cost_[Index(node)];
}

}  // namespace City::Pathfinding
