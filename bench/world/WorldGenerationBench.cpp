// Generating a 33 x 33 world with three tree types, as the level start does
// up to a thousand times while it searches for a suitable map, beside a
// plain C++ baseline doing the same bulk work (a random height grid, four
// noise maps, a five-layer splat block) with no terrain, forest or checks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using Clock = std::chrono::steady_clock;

double Baseline(int n, RandomGenerator& random) {
  const int t = n - 1;
  std::vector<int> heights(static_cast<size_t>(n) * n);
  for (int& h : heights) h = random.Range(-8, 8);
  double sum = 0.0;
  for (int map = 0; map < 4; ++map) {
    const float ox = random.Range(0.0f, 1024.0f), oz = random.Range(0.0f, 1024.0f);
    for (int b = 0; b < t; ++b)
      for (int a = 0; a < t; ++a)
        sum += Mathf::PerlinNoise(ox + a / static_cast<float>(t), oz + b / static_cast<float>(t));
  }
  std::vector<float> splat(static_cast<size_t>(t) * t * 5, 0.0f);
  for (size_t i = 0; i < splat.size(); i += 5) splat[i] = static_cast<float>(heights[i / 5 % heights.size()] > 0);
  return sum + splat[5];
}

void BM_GenerateWorld33(benchmark::State& state) {
  LogCapture quiet;
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  GameObject* ground = GameObject::Create("Terrain");
  auto* terrain = ground->AddComponent<Terrain>();
  terrain->terrainData = std::make_shared<TerrainData>();
  terrain->terrainData->SetTerrainLayers(std::vector<TerrainLayer>(5));
  ground->AddComponent<TerrainCollider>();
  auto* world = GameObject::Create("World")->AddComponent<City::WorldBehaviour>();
  world->terrain = terrain;
  world->treeTypes = {City::TreeType{}, City::TreeType{}, City::TreeType{}};
  world->worldData.heightPerTile = 0.5f;
  Random::InitState(5);
  Clock::duration generating{}, baseline{};
  RandomGenerator random(5);
  for (auto _ : state) {
    auto start = Clock::now();
    world->Generate(true, true);
    auto mid = Clock::now();
    benchmark::DoNotOptimize(Baseline(33, random));
    generating += mid - start;
    baseline += Clock::now() - mid;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["generate_us"] = std::chrono::duration<double, std::micro>(generating).count() / iterations;
  state.counters["plain_us"] = std::chrono::duration<double, std::micro>(baseline).count() / iterations;
  state.counters["vs_plain"] =
      std::chrono::duration<double>(generating).count() / std::chrono::duration<double>(baseline).count();
}
BENCHMARK(BM_GenerateWorld33)->Unit(benchmark::kMicrosecond);

}  // namespace
