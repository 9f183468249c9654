/*
 * Tests the grid graph, the priority queue and the solver that roads are routed with. Fixed
 * examples come first; then random lattices are solved three ways, by the solver, by a plain list
 * version of the same search and by Dijkstra. The graph works on an edge table that the tests go
 * on changing, so an edge erased or cleared there is gone for the graph and its solver too. A
 * vertex key is x + y * width; the edge going north from a vertex has that key and the edge going
 * east its negative.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"
#include "world/roads/Graph.h"
#include "world/roads/PriorityQueue.h"
#include "world/roads/Solver.h"

using namespace City::Pathfinding;

namespace {

// Every edge between vertices lo..hi on both axes, at `cost`.
EdgeCosts Lattice(int width, int lo, int hi, float cost = 1.0f) {
  // Vertices on the hi line get no edge leading outwards, so Lattice(8, 1, 3) holds 3 x 2 vertical
  // and 3 x 2 horizontal edges, 12 in all. Keep hi below width, or a key would decode as a vertex
  // of the next row.
  EdgeCosts edges;
  Graph g(edges, width);
  for (int x = lo; x <= hi; ++x)
    for (int y = lo; y <= hi; ++y) {
      if (y < hi) edges.Set(g.VerticalKey(x, y), cost);
      if (x < hi) edges.Set(g.HorizontalKey(x, y), cost);
    }
  return edges;
}

// Follows the parents from the goal and turns the list round. It ends only if the solver's last
// search ran from this start and found this goal.
std::vector<int> PathBack(const Solver& s, int start, int goal) {
  std::vector<int> path{goal};
  while (path.back() != start) path.push_back(s.CameFrom(path.back()));
  return {path.rbegin(), path.rend()};
}

// The search as first written: maps, a list queue, no tricks.
struct ListSolver {
  const Graph& g;
  float straight;
  std::map<int, int> cameFrom;
  std::map<int, float> costSoFar;
  bool Run(int start, int goal) {
    PriorityQueue<int> frontier;
    frontier.Enqueue(start, 0);
    // The start is its own parent, which marks it for the straight bonus below and ends the walk
    // back.
    cameFrom = {{start, start}};
    costSoFar = {{start, 0.0f}};
    while (frontier.Count() > 0) {
      const int current = frontier.Dequeue();
      // The search ends when the goal is taken from the queue, not when it is first reached, so a
      // cheaper way found in between still counts.
      if (current == goal) return true;
      int x, y;
      g.GetPosition(current, x, y);
      for (Direction d : g.FindNeighbors(x, y)) {
        const int next = g.Neighbor(x, y, d);
        const float cost = costSoFar[current] + g.Cost(x, y, d);
        // Only a strictly cheaper way replaces the known one; at equal cost the first one found
        // stays.
        if (auto it = costSoFar.find(next); it != costSoFar.end() && it->second <= cost) continue;
        costSoFar[next] = cost;
        int nx, ny, gx, gy;
        g.GetPosition(next, nx, ny);
        g.GetPosition(goal, gx, gy);
        // Cost so far plus the grid distance to the goal. With edges cheaper than 1 this distance
        // can be too high, and the path found need not be the cheapest.
        float priority = cost + static_cast<float>(std::abs(nx - gx) + std::abs(ny - gy));
        if (straight < 1) {
          const int p = cameFrom[current];
          int px, py;
          g.GetPosition(p, px, py);
          // Going on in the same direction lowers the priority but not the cost: cost 2 and
          // distance 3 give 5, times 0.99 is 4.95. The start is left out, because GetDirection
          // throws for two equal positions.
          if (p != current && Graph::GetDirection(px, py, x, y) == d) priority *= straight;
        }
        // An improved vertex is queued again and its old entry stays; when that one comes up
        // later, it finds nothing cheaper.
        frontier.Enqueue(next, priority);
        cameFrom[next] = current;
      }
    }
    return false;
  }
};

// Gives the cheapest cost without estimate or bonus, or infinity when the goal cannot be reached.
float Dijkstra(const Graph& g, int start, int goal) {
  std::map<int, float> best{{start, 0.0f}};
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  open.push({0.0f, start});
  while (!open.empty()) {
    auto [c, n] = open.top();
    open.pop();
    if (n == goal) return c;
    // A cheaper entry for this vertex was handled already, so this one is out of date.
    if (c > best[n]) continue;
    int x, y;
    g.GetPosition(n, x, y);
    for (Direction d : g.FindNeighbors(x, y)) {
      const int m = g.Neighbor(x, y, d);
      const float nc = c + g.Cost(x, y, d);
      if (auto it = best.find(m); it == best.end() || nc < it->second) {
        best[m] = nc;
        open.push({nc, m});
      }
    }
  }
  return std::numeric_limits<float>::infinity();
}

// A random lattice with holes; costs drawn from `costs`.
EdgeCosts RandomLattice(int width, int hi, const std::vector<float>& costs, float holeChance) {
  EdgeCosts edges;
  Graph g(edges, width);
  for (int x = 1; x <= hi; ++x)
    for (int y = 1; y <= hi; ++y) {
      auto pick = [&] { return costs[static_cast<size_t>(Random::Range(0, static_cast<int>(costs.size())))]; };
      // Border edges draw no number and a hole draws no cost. Reordering these tests would change
      // the lattices that a seed makes.
      if (y < hi && Random::value() >= holeChance) edges.Set(g.VerticalKey(x, y), pick());
      if (x < hi && Random::value() >= holeChance) edges.Set(g.HorizontalKey(x, y), pick());
    }
  return edges;
}

TEST(Pathfinding, KeysPositionsAndDirections) {
  EdgeCosts edges;
  Graph g(edges, 4);
  int x = 0, y = 0;
  // The sign only tells the two edges apart; 5 and -5 both decode to 1 + 1 * 4, vertex (1, 1).
  g.GetPosition(-5, x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  g.GetPosition(5, x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(g.VerticalKey(3, 2), 11);
  EXPECT_EQ(g.HorizontalKey(3, 2), -11);
  EXPECT_EQ(g.HorizontalKey(0, 0), g.VerticalKey(0, 0)) << "vertex (0, 0) names both edges 0";
  // A difference in x decides before one in y: three rows up and one column over is still East.
  EXPECT_EQ(Graph::GetDirection(2, 2, 3, 5), Direction::East);
  EXPECT_EQ(Graph::GetDirection(2, 2, 2, 1), Direction::South);
  EXPECT_EQ(Graph::GetDirection(2, 2, 1, 2), Direction::West);
  EXPECT_EQ(Graph::GetDirection(2, 2, 2, 3), Direction::North);
  try {
    Graph::GetDirection(2, 3, 2, 3);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No direction unites positions 2,3 and 2,3");
  }
  try {
    g.Neighbor(1, 1, static_cast<Direction>(4));
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No node in this direction");
  }
  EXPECT_EQ(g.Neighbor(1, 1, Direction::North), 9);
  // Neighbor only computes the key, 0 + 1 * 4, and does not ask whether an edge leads there.
  EXPECT_EQ(g.Neighbor(1, 1, Direction::West), 4);
}

TEST(Pathfinding, EdgesCostsAndNeighbours) {
  EdgeCosts edges = Lattice(8, 1, 3);
  Graph g(edges, 8);
  EXPECT_EQ(g.Count(), 12);
  EXPECT_TRUE(g.IsPassable(1, 1, Direction::North));
  EXPECT_FALSE(g.IsPassable(1, 1, Direction::South));
  EXPECT_FALSE(g.IsPassable(1, 1, static_cast<Direction>(5)));
  EXPECT_TRUE(std::isinf(g.Cost(1, 1, static_cast<Direction>(4))));
  // A valid direction without an edge throws, whereas an unknown direction costs infinity. Ask
  // IsPassable before Cost.
  EXPECT_THROW(g.Cost(1, 1, Direction::West), std::out_of_range);
  g.UpdateCost(2, 2, Direction::West, 0.01f);
  EXPECT_FLOAT_EQ(g.Cost(1, 2, Direction::East), 0.01f) << "the same edge seen from its other end";
  std::vector<Direction> around;
  for (Direction d : g.FindNeighbors(2, 2)) around.push_back(d);
  // The order is part of the contract, because the search settles ties by it.
  EXPECT_EQ(around, (std::vector<Direction>{Direction::North, Direction::East, Direction::South, Direction::West}));
  EXPECT_TRUE(edges.Erase(g.VerticalKey(2, 2)));
  EXPECT_FALSE(edges.Erase(g.VerticalKey(2, 2)));
  EXPECT_EQ(g.Count(), 11);
  EXPECT_EQ(g.FindNeighbors(2, 2).count, 3);
}

TEST(Pathfinding, QueueTakesTheFirstOfTheSmallest) {
  PriorityQueue<char> q;
  q.Enqueue('a', 2);
  q.Enqueue('b', 1);
  q.Enqueue('c', 1);
  q.Enqueue('d', 3);
  PriorityQueue<char> joined = q.Duplicate() + q;
  // Joining takes nothing out of q, which is emptied on its own below.
  EXPECT_EQ(joined.Count(), 8);
  std::string order;
  while (q.Count() > 0) order += q.Dequeue();
  EXPECT_EQ(order, "bcad");
  EXPECT_THROW(q.Dequeue(), std::out_of_range);
  order.clear();
  while (joined.Count() > 0) order += joined.Dequeue();
  // At equal priority the left queue's entries come first, each queue in its own order: b, c, then
  // b, c again.
  EXPECT_EQ(order, "bcbcaadd");
}

TEST(Pathfinding, ClosestCheapEdgeIsFoundBreadthFirst) {
  EdgeCosts edges = Lattice(8, 1, 6);
  Graph g(edges, 8);
  for (int x = 1; x < 6; ++x) edges.Set(g.HorizontalKey(x, 3), 0.01f);
  Solver s(g, 0.99f);
  // The answer is the far end of the first cheap edge met: (1, 3) is reached first, but its edge
  // leads to (2, 3). The limit is exclusive, or the plain edges of cost 1 would count.
  EXPECT_EQ(s.FindClosest(g.NodeKey(1, 1), 1.0f), g.NodeKey(2, 3));
  EXPECT_EQ(s.FindClosest(g.NodeKey(1, 1), 0.001f), 0) << "none cheap enough";
  EdgeCosts none;
  Graph empty(none, 8);
  Solver e(empty, 0.99f);
  EXPECT_EQ(e.FindClosest(9, 1.0f), 0);
}

TEST(Pathfinding, StraightRunsArePreferred) {
  EdgeCosts edges = Lattice(8, 1, 6);
  Graph g(edges, 8);
  Solver s(g, 0.99f);
  const int start = g.NodeKey(1, 1), goal = g.NodeKey(4, 3);
  ASSERT_TRUE(s.GenerateSolution(start, goal));
  // Ten routes of five steps lead there; the expected one turns only once, at (1, 3).
  const std::vector<int> expected{g.NodeKey(1, 1), g.NodeKey(1, 2), g.NodeKey(1, 3),
                                  g.NodeKey(2, 3), g.NodeKey(3, 3), g.NodeKey(4, 3)};
  EXPECT_EQ(PathBack(s, start, goal), expected);
  // The bonus of 0.99 steers the order only; the cost remains the plain sum of five edges.
  EXPECT_FLOAT_EQ(s.CostSoFar(goal), 5.0f);
  EXPECT_TRUE(s.GenerateSolution(goal, goal));
  EXPECT_EQ(s.CameFrom(goal), goal);
  edges.Clear();
  // The same solver must not answer from its earlier search once the edges are gone.
  EXPECT_FALSE(s.GenerateSolution(start, goal));
}

TEST(Pathfinding, MatchesTheListSearchAndDijkstra) {
  Random::InitState(7);
  for (int round = 0; round < 60; ++round) {
    const int hi = 6 + round % 10, width = hi + 1;
    const bool plain = round % 2 == 0;
    // Plain rounds: costs >= 1, no bonus, so the cost is the cheapest.
    // Road rounds: cheap roads and the straight bonus, compared node by node.
    EdgeCosts edges = plain ? RandomLattice(width, hi, {1, 1.5f, 2, 3, 4.5f}, 0.1f)
                            : RandomLattice(width, hi, {1, 1, 1.5f, 0.01f, 0.0001f}, 0.15f);
    Graph g(edges, width);
    // One solver serves all ten pairs of a round, so anything left from an earlier search would
    // show as a difference.
    Solver fast(g, plain ? 1.0f : 0.99f);
    ListSolver slow{g, plain ? 1.0f : 0.99f, {}, {}};
    for (int pair = 0; pair < 10; ++pair) {
      const int start = g.NodeKey(Random::Range(1, hi + 1), Random::Range(1, hi + 1));
      const int goal = g.NodeKey(Random::Range(1, hi + 1), Random::Range(1, hi + 1));
      const bool found = fast.GenerateSolution(start, goal);
      ASSERT_EQ(found, slow.Run(start, goal)) << round << "/" << pair;
      if (!found) {
        EXPECT_TRUE(std::isinf(Dijkstra(g, start, goal)));
        continue;
      }
      // Compared exactly, since both searches should add the same costs in the same order.
      EXPECT_EQ(fast.CostSoFar(goal), slow.costSoFar[goal]);
      std::vector<int> slowPath{goal};
      while (slowPath.back() != start) slowPath.push_back(slow.cameFrom[slowPath.back()]);
      std::vector<int> fastPath = PathBack(fast, start, goal);
      EXPECT_EQ(fastPath, std::vector<int>(slowPath.rbegin(), slowPath.rend())) << round << "/" << pair;
      if (plain) {
        // Only plain rounds compare with Dijkstra: their edges cost at least 1, so the distance
        // estimate is never too high.
        EXPECT_FLOAT_EQ(fast.CostSoFar(goal), Dijkstra(g, start, goal)) << round << "/" << pair;
      }
    }
  }
}

}  // namespace
