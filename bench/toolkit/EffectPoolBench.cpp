// 1,000 request-and-release cycles of a pooled effect beside 1,000 copies
// and destructions of its template, in the same run, with the ratio.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemRenderer.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/AutoDestruct.h"
#include "toolkit/effects/EffectManager.h"

namespace {

constexpr int kCycles = 1000;

// A puff as authored: particles, their renderer, a child system and the
// component that hands it back to the pool.
GameObject& PuffTemplate() {
  GameObject& t = Templates::CreateEmpty("Bench/SmokePuff");
  t.AddComponent<ParticleSystem>()->main.loop = false;
  t.AddComponent<ParticleSystemRenderer>();
  GameObject::CreateChild("Dust", t)->AddComponent<ParticleSystem>();
  t.AddComponent<AutoDestructParticleEffect>()->cleanup = EffectCleanupType::Pool;
  return t;
}

void BM_PooledEffectAgainstCopies(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Engine engine;
  GameObject& puff = PuffTemplate();
  auto* service = GameObject::Create("Effects")->AddComponent<EffectManager>();
  service->effectTemplates.TryAdd(EffectType::SmokePuff, &puff);
  engine.Step(0.0f);
  // Warm the pool: one instance at rest.
  service->RequestEffect(EffectType::SmokePuff)->GetComponent<AutoDestructParticleEffect>()->Release.Invoke();
  double pooledSeconds = 0.0, copySeconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCycles; ++i) {
      GameObject* g = service->RequestEffect(EffectType::SmokePuff, {1, 0, 1});
      g->GetComponent<AutoDestructParticleEffect>()->Release.Invoke();
    }
    engine.Step(0.0f);
    auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < kCycles; ++i) Object::Destroy(Instantiate(puff, {1, 0, 1}, Quaternion::identity()));
    engine.Step(0.0f);  // the destructions happen at the end of the frame
    auto end = std::chrono::steady_clock::now();
    pooledSeconds += std::chrono::duration<double>(middle - start).count();
    copySeconds += std::chrono::duration<double>(end - middle).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pooled_ms"] = pooledSeconds / n * 1e3;
  state.counters["copies_ms"] = copySeconds / n * 1e3;
  state.counters["ratio"] = pooledSeconds / copySeconds;
  benchmark::DoNotOptimize(service->RestingCount(EffectType::SmokePuff));
}
BENCHMARK(BM_PooledEffectAgainstCopies)->Unit(benchmark::kMillisecond);

}  // namespace
