// The road solver beside Boost.Graph's A* (astar_search) on the same road
// graphs: cities generated on worlds of 129 and 257 vertices a side, 300
// seeded start/goal pairs, the same Manhattan heuristic.
//  Plain: the graph before any road is drawn (every cost at least 1) and
//    the straight-run bonus off, so both find cheapest paths: their costs
//    must agree for every pair, or the run stops with an error.
//  Roads: the grown network with the game's settings (roads at 0.01, the
//    solver's straight factor 0.99); Boost searches the same costs without
//    a bonus. Both mean path costs are reported.
// The ratio is ours over Boost's, for the whole batch of pairs.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/Templates.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/roads/RoadManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using City::Pathfinding::EdgeCosts;
using City::Pathfinding::Graph;
using City::Pathfinding::Solver;

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;
using Vertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

// Thrown by the visitor to leave astar_search, which has no return value or flag for stopping
// early and would otherwise go on until its queue is empty. BoostSearch catches it and takes it as
// "goal reached".
struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
 public:
  // `examined` may be null, in which case nothing is counted. The count lives outside the visitor
  // because Boost takes visitors by value, so a member counter would be lost with the copy.
  GoalVisitor(Vertex goal, long* examined) : goal_(goal), examined_(examined) {}
  // Boost calls this as a vertex leaves the queue, when the goal's distance has already been
  // written. The goal is tested before the count, so it is not among the examined vertices.
  void examine_vertex(Vertex v, const BoostGraph&) const {
    if (v == goal_) throw FoundGoal{};
    if (examined_) ++*examined_;
  }

 private:
  Vertex goal_;
  long* examined_;
};

// Never overestimates while every step costs at least 1, so the plain graphs get cheapest paths.
// With roads at 0.01 it can overestimate, and the first path to reach the goal need not be the
// cheapest.
class Manhattan : public boost::astar_heuristic<BoostGraph, float> {
 public:
  // Splits a node number into column and row, the number being row * width + column: at width 128,
  // goal 300 gives gx_ 44 and gy_ 2.
  Manhattan(int width, Vertex goal)
      : width_(width), gx_(static_cast<int>(goal) % width), gy_(static_cast<int>(goal) / width) {}
  // For that goal, vertex 130 lies at column 2, row 1, so the estimate is 42 + 1 = 43.
  float operator()(Vertex v) const {
    const int x = static_cast<int>(v) % width_, y = static_cast<int>(v) / width_;
    return static_cast<float>(std::abs(x - gx_) + std::abs(y - gy_));
  }

 private:
  int width_, gx_, gy_;
};

// A city of random buildings of three sizes on a generated world (hills,
// water), as growth would leave it; its road manager built or not.
struct Town {
  std::unique_ptr<Engine> engine;
  City::WorldBehaviour* world = nullptr;
  City::BuildingManager* manager = nullptr;
  City::RoadManager* roads = nullptr;

  // `grown` is read only for the road manager at the end, and the seed depends on n alone, so the
  // plain and the road run of one size draw their buildings from the same seed.
  Town(int n, bool grown) {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    GameObject* ground = GameObject::Create("Terrain");
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->terrainData = std::make_shared<TerrainData>();
    terrain->terrainData->SetTerrainLayers(std::vector<TerrainLayer>(5));
    ground->AddComponent<TerrainCollider>();
    world = GameObject::Create("World")->AddComponent<City::WorldBehaviour>();
    world->terrain = terrain;
    world->worldData.heightPerTile = 0.5f;
    world->worldData.heightMapSize = n;
    Random::InitState(n);
    world->Generate(true, false);
    manager = GameObject::Create("Buildings")->AddComponent<City::BuildingManager>();
    manager->world = world;
    manager->addRigidbodies = false;
    for (int size : {1, 2, 3}) {
      const std::string name = "RoadBenchBox" + std::to_string(size);
      // Several towns are built in one process, so a template of this name may already exist; it
      // is then reused, and the behaviour is added only if missing.
      GameObject& t = Templates::Has(name) ? Templates::Require(name) : Templates::CreateEmpty(name);
      if (!t.GetComponent<City::SimpleBuildingBehaviour>()) t.AddComponent<City::SimpleBuildingBehaviour>();
      City::SimpleBuildingType type;
      type.name = type.templateName = name;
      type.templateObject = &t;
      type.buildArea.width = type.buildArea.length = size;
      type.buildArea.tiles.assign(static_cast<size_t>(size * size), City::MapTile::MapTileType::Flat);
      manager->buildingTypes.push_back(type);
    }
    // One attempt per six tiles, 2730 for n = 129. This is not the number of buildings, since
    // refused positions are skipped and not retried.
    const int t = n - 1, attempts = t * t / 6;
    for (int i = 0; i < attempts; ++i) {
      // Keeps an eighth of the side free as a margin: for n = 129, x and y run from 16 to 111, the
      // upper bound being exclusive.
      const int x = Random::Range(t / 8, t - t / 8), y = Random::Range(t / 8, t - t / 8);
      const int index = Random::Range(0, 3);
      if (!manager->IsBuildingPositionAllowed(x, y, Direction::North, manager->buildingTypes[index], true)) continue;
      City::BuildingInstance record(Direction::North, index);
      record.constructionState = City::BuildingConstructionState::Complete;
      record.height = 1;
      manager->InstantiateBuilding(x, y, record);
    }
    roads = GameObject::Create("Roads")->AddComponent<City::RoadManager>();
    roads->world = world;
    roads->buildingManager = manager;
    // Set before Build(), which runs once, after all buildings stand. With all three off it still
    // has to yield the graph and edge costs that RoadSolver reads.
    roads->drawTrunkRoads = roads->pathfindOrphans = roads->outlineBuildings = grown;
    roads->Build();
  }
};

struct Pair {
  int start, goal;
};

// Draws from its own generator, so the pairs depend only on the edge keys and their order. A node
// that starts two edges is listed twice and drawn more often. The loop ends only if the edges
// start from at least two different nodes.
std::vector<Pair> Pairs(const EdgeCosts& edges, int count) {
  std::vector<int> nodes;
  for (int key : edges.Keys()) nodes.push_back(std::abs(key));
  RandomGenerator random(99);
  std::vector<Pair> pairs;
  while (static_cast<int>(pairs.size()) < count) {
    const int a = nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))];
    const int b = nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))];
    if (a != b) pairs.push_back({a, b});
  }
  return pairs;
}

BoostGraph ToBoost(const EdgeCosts& edges, int width) {
  // Two rows more than the width, because a downward edge ends at from + width: at width 128 there
  // are 130 rows, 16640 vertices.
  BoostGraph g(static_cast<size_t>(width) * (width + 2));
  for (int key : edges.Keys()) {
    // The key's sign gives the direction: at width 128, key 300 joins 300 to 428 in the next row,
    // and -300 joins 300 to 301 beside it.
    const int from = std::abs(key), to = key >= 0 ? from + width : from + 1;
    boost::add_edge(static_cast<Vertex>(from), static_cast<Vertex>(to), *edges.Find(key), g);
  }
  return g;
}

// The path cost, or infinity when the goal is out of reach.
float BoostSearch(const BoostGraph& g, int width, Vertex start, Vertex goal, std::vector<Vertex>& predecessors,
                  std::vector<float>& distances, long* examined = nullptr) {
  try {
    boost::astar_search(
        g, start, Manhattan(width, goal),
        boost::predecessor_map(
            boost::make_iterator_property_map(predecessors.begin(), boost::get(boost::vertex_index, g)))
            .distance_map(boost::make_iterator_property_map(distances.begin(), boost::get(boost::vertex_index, g)))
            .visitor(GoalVisitor(goal, examined)));
  } catch (const FoundGoal&) {
    return distances[goal];
  }
  // The search ended without the visitor throwing, so the queue ran empty before the goal came up.
  return std::numeric_limits<float>::infinity();
}

void RoadSolver(benchmark::State& state, int n, bool grown) {
  LogCapture quiet;
  Town city(n, grown);
  const EdgeCosts& edges = city.roads->edges();
  const int width = n - 1;
  const std::vector<Pair> pairs = Pairs(edges, 300);
  const Graph& graph = *city.roads->graph();
  Solver ours(graph, grown ? 0.99f : 1.0f);
  const BoostGraph theirs = ToBoost(edges, width);
  // Shared by all Boost searches, so allocating them stays out of the timing; astar_search resets
  // both at the start of each call.
  std::vector<Vertex> predecessors(boost::num_vertices(theirs));
  std::vector<float> distances(boost::num_vertices(theirs));

  // Costs first, outside the clock.
  double ourTotal = 0.0, boostTotal = 0.0;
  long ourExpansions = 0, boostExpansions = 0;
  int reached = 0;
  for (const Pair& p : pairs) {
    const bool found = ours.GenerateSolution(p.start, p.goal);
    const float mine = found ? ours.CostSoFar(p.goal) : std::numeric_limits<float>::infinity();
    ourExpansions += ours.Expansions();
    const float boost = BoostSearch(theirs, width, static_cast<Vertex>(p.start), static_cast<Vertex>(p.goal),
                                    predecessors, distances, &boostExpansions);
    // Compared exactly, with no tolerance. Two unreachable results are both infinity and agree,
    // while a goal only one side reaches counts as a difference.
    if (!grown && mine != boost) {
      state.SkipWithError(("path costs differ from " + std::to_string(p.start) + " to " + std::to_string(p.goal) +
                           ": " + std::to_string(mine) + " against " + std::to_string(boost))
                              .c_str());
      return;
    }
    // Only pairs both sides reach enter the totals, so the two means cover the same pairs.
    if (found && std::isfinite(boost)) {
      ourTotal += mine;
      boostTotal += boost;
      ++reached;
    }
  }
  CompareWithPlain(
      state,
      [&] {
        for (const Pair& p : pairs) benchmark::DoNotOptimize(ours.GenerateSolution(p.start, p.goal));
      },
      [&] {
        // Passes no counter, so the timed searches skip the counting done in the first pass.
        for (const Pair& p : pairs)
          benchmark::DoNotOptimize(BoostSearch(theirs, width, static_cast<Vertex>(p.start), static_cast<Vertex>(p.goal),
                                               predecessors, distances));
      });
  state.counters["edges"] = static_cast<double>(edges.Count());
  state.counters["pairs_reached"] = reached;
  // Averaged over all pairs, unreachable ones included, whereas the mean costs below divide by
  // `reached`.
  state.counters["our_expansions"] = static_cast<double>(ourExpansions) / static_cast<double>(pairs.size());
  state.counters["boost_expansions"] = static_cast<double>(boostExpansions) / static_cast<double>(pairs.size());
  state.counters["our_mean_cost"] = reached ? ourTotal / reached : 0.0;
  state.counters["boost_mean_cost"] = reached ? boostTotal / reached : 0.0;
}

void BM_RoadSolverPlain129(benchmark::State& s) { RoadSolver(s, 129, false); }
void BM_RoadSolverPlain257(benchmark::State& s) { RoadSolver(s, 257, false); }
void BM_RoadSolverRoads129(benchmark::State& s) { RoadSolver(s, 129, true); }
void BM_RoadSolverRoads257(benchmark::State& s) { RoadSolver(s, 257, true); }
// The fixed iteration count stops the library from choosing its own; the larger worlds get half as
// many.
BENCHMARK(BM_RoadSolverPlain129)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_RoadSolverPlain257)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_RoadSolverRoads129)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_RoadSolverRoads257)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
