// The level hub's recount of every tile statistic (terrain and buildings)
// on a seeded 129 × 129 city, beside a plain loop over the same tiles that
// reads the heights, the forest and the buildings from flat arrays made
// once: what the world's and the registry's look-ups cost on top of the
// walk itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../disasters/BenchWorld.h"
#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "play/state/GameState.h"

namespace {

struct StatisticsCity {
  std::unique_ptr<LogCapture> quiet = std::make_unique<LogCapture>();
  std::unique_ptr<Engine> engine;
  ::City::WorldBehaviour* world = nullptr;
  GameState* state = nullptr;
  // The plain side: per tile its four corner heights' minimum and whether
  // they are equal, its forest, and its building (0 none, 1 building, 2
  // complete).
  std::vector<int> low;
  std::vector<char> flat, forest, building;
  int waterLevel = 0;

  StatisticsCity() {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    Random::InitState(31);
    world = DisasterBench::MakeWorld(129, 0.3f, true);
    ::City::BuildingManager* buildings = DisasterBench::GrowCity(world);
    GameObject* object = GameObject::Create("Game State");
    object->SetActive(false);
    state = object->AddComponent<GameState>();
    state->levelConfigurationFile.clear();
    state->customCityFile.clear();
    state->customMapFile.clear();
    state->world = world;
    state->buildingManager = buildings;
    object->SetActive(true);
    const int n = world->tileMapSize(), size = world->worldData.heightMapSize;
    const std::vector<int>& h = world->worldData.heightMap;
    waterLevel = world->worldData.waterLevel;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const size_t k = static_cast<size_t>(y) * size + x;
        const int a = h[k], b = h[k + 1], c = h[k + size], d = h[k + size + 1];
        low.push_back(std::min({a, b, c, d}));
        flat.push_back(a == b && a == c && a == d);
        forest.push_back(world->DoesTileHaveForest(x, y));
        const ::City::SimpleBuildingBehaviour* on = buildings->GetBuildingInTile(x, y);
        building.push_back(on ? (on->IsComplete() ? 2 : 1) : 0);
      }
  }

  TileStatistics Plain() const {
    TileStatistics s;
    for (size_t i = 0; i < low.size(); ++i) {
      if (low[i] > waterLevel) {
        s.treeTiles += forest[i];
        s.landTiles += flat[i];
      } else {
        ++s.waterTiles;
      }
      s.buildingCompletedTiles += building[i] == 2;
      s.buildingUnderConstructionTiles += building[i] == 1;
    }
    return s;
  }
};

void BM_RecountEveryTileStatistic(benchmark::State& state) {
  StatisticsCity city;
  TileStatistics plain;
  CompareWithPlain(
      state, [&] { city.state->RecalculateTileStatistics(TileStatistics::Type::Everything); },
      [&] { benchmark::DoNotOptimize(plain = city.Plain()); });
  if (!(plain == city.state->tileStatistics.Value())) state.SkipWithError("the two counts differ");
  state.counters["tiles"] = static_cast<double>(city.low.size());
}

}  // namespace

BENCHMARK(BM_RecountEveryTileStatistic)->UseManualTime()->Unit(benchmark::kMicrosecond);
