#pragma once
// Searches of the road graph. GenerateSolution is an A* without a closed
// set whose priority (cost so far + Manhattan distance) is multiplied by
// `straightPathPriority` when the step continues the previous one, so it
// finds a cheap path that prefers long straight runs (1 or more: plain A*).
// Among equal priorities the node queued first is expanded first.
// FindClosest walks breadth-first to the first edge cheaper than a
// threshold: the nearest road.
//
// The frontier is a binary heap ordered by (priority, order of queuing),
// which expands nodes in exactly the order of a list scanned for its first
// smallest priority; costs and origins live in arrays indexed by node key,
// cleared by a generation stamp. A node taken again at the cost it was
// expanded with is passed over: that expansion would change nothing.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "world/roads/Graph.h"

namespace City::Pathfinding {

class Solver {
 public:
  Solver(const Graph& graph, float straightPathPriority)
      : graph_(&graph), straightPathPriority_(straightPathPriority) {}

  const Graph& graph() const { return *graph_; }
  float straightPathPriority() const { return straightPathPriority_; }

  // On true, CameFrom leads from the goal back to the start (which comes
  // from itself).
  bool GenerateSolution(int start, int goal);
  // The first node found breadth-first from start across an edge cheaper
  // than threshold; 0 when there is none, or when the frontier outgrows
  // the number of edges.
  int FindClosest(int start, float threshold);
  float Heuristic(int a, int b) const;

  // What the last GenerateSolution reached.
  bool Reached(int node) const;
  // The node `node` was reached from; throws std::out_of_range when the
  // last search did not reach it.
  int CameFrom(int node) const;
  float CostSoFar(int node) const;
  // Expansions of the last GenerateSolution (a node counts again when a
  // cheaper way to it was found after it was expanded).
  int Expansions() const { return expansions_; }

 private:
  // A queued node as one number ordered like (priority, order of queuing):
  // the priority's bits made to sort as unsigned, above the order. The node
  // itself is kept by order.
  static uint64_t Key(float priority, uint32_t order);
  // Node keys run from −w (a step south or west off the first row or
  // column) upward.
  size_t Index(int node) const;
  void Begin(int largest);
  void Fit(size_t index);
  void Push(float priority, int node) {
    queued_.push_back(node);
    heap_.push_back(Key(priority, order_++));
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>{});
  }

  const Graph* graph_;
  float straightPathPriority_;
  std::vector<uint64_t> heap_;
  std::vector<int> queued_;  // node by order of queuing
  uint32_t order_ = 0;
  // One slot per node key, together so that a step touches one cache line.
  struct NodeState {
    uint32_t stamp = 0;     // == generation_: the slot belongs to this search
    uint32_t expanded = 0;  // == generation_: expanded at its present cost
    float cost = 0.0f;
    int from = 0;
  };
  std::vector<NodeState> nodes_;
  uint32_t generation_ = 0;
  std::deque<int> fifo_;
  std::vector<uint32_t> visited_;  // == visitGeneration_: seen by this FindClosest
  uint32_t visitGeneration_ = 0;
  int expansions_ = 0;
};

}  // namespace City::Pathfinding
