// Physics: a pile of bodies settling, and ray casts onto a terrain-sized
// height field.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

void BuildPile(int count) {
  GameObject* floor = GameObject::Create("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  // Layers of 10 x 10 boxes, each layer a little off the one below.
  for (int i = 0; i < count; ++i) {
    int layer = i / 100, x = i % 10, z = (i / 10) % 10;
    GameObject* g = GameObject::Create("Box");
    g->transform().SetPosition({1.2f * x + 0.1f * (layer % 2), 0.5f + 1.1f * layer, 1.2f * z});
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>();
  }
}

// 1,000 boxes dropped in ten layers, stepped for five seconds of game time.
void BM_ThousandBodiesSettle(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine;
    BuildPile(1000);
    state.ResumeTiming();
    engine.StepFrames(250, 0.02f);
  }
  state.SetLabel("250 steps");
}
BENCHMARK(BM_ThousandBodiesSettle)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 rays onto a 257 x 257 height field: straight down (as the water's
// ground cast does) and slanted (as camera picking does).
void BM_TenThousandRaysOnHeightField(benchmark::State& state) {
  const bool slanted = state.range(0) != 0;
  Engine engine;
  GameObject* g = GameObject::Create("Terrain");
  auto* hf = g->AddComponent<HeightFieldCollider>();
  const int n = 257;
  hf->SetSize({512, 100, 512});
  std::vector<float> heights(static_cast<size_t>(n * n));
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      heights[static_cast<size_t>(z * n + x)] = 0.5f + 0.25f * std::sin(0.05f * x) * std::cos(0.07f * z);
  hf->SetHeights(n, n, heights);
  std::vector<Vector3> origins;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < 10000; ++i) origins.push_back({next() * 512, 150, next() * 512});
  const Vector3 dir = slanted ? Vector3(0.5f, -1.0f, 0.3f).normalized() : Vector3::down();
  RaycastHit hit;
  for (auto _ : state) {
    int hits = 0;
    for (const Vector3& o : origins) hits += Physics::Raycast(o, dir, hit, 400.0f) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandRaysOnHeightField)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
