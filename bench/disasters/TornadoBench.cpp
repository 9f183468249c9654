// A category-5 tornado spinning up and lifting 200 debris bodies over a
// floor, per physics step, beside the same bodies on the same floor without
// it, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "disasters/kinds/Tornado.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"

namespace {

using Clock = std::chrono::steady_clock;
// Also the divisor of the lifted share, so it must stay the number of layer 13 bodies created.
constexpr int kBodies = 200;
// Three seconds: the pieces are still in and above the funnel, not yet flung out.
constexpr int kTornadoSteps = 150;

struct DebrisField {
  std::unique_ptr<LogCapture> quiet = std::make_unique<LogCapture>();
  std::unique_ptr<Engine> engine;
  Tornado* tornado = nullptr;

  // The seed, the floor and the debris come before the early return, so both variants draw the
  // same random numbers and start with identical pieces.
  explicit DebrisField(bool withTornado) {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    Random::InitState(31);
    GameObject* floor = GameObject::Create("Floor");
    floor->SetLayer(8);
    // The box is 1 thick and centred at -0.5, which puts its top at height 0.
    floor->transform().SetPosition(Vector3(0, -0.5f, 0));
    floor->transform().SetLocalScale(Vector3(200, 1, 200));
    floor->AddComponent<BoxCollider>();
    for (int i = 0; i < kBodies; ++i) {
      GameObject* g = GameObject::Create("Debris");
      g->SetLayer(13);
      // Pieces start within 2.5 of the axis and between 0.3 and 6.3 high, so many are above the
      // height of 1 that Run counts from before anything lifts them.
      const Vector2 disc = Random::insideUnitCircle() * 2.5f;
      g->transform().SetPosition(Vector3(disc.x, 0.3f + Random::Range(0.0f, 6.0f), disc.y));
      g->transform().SetLocalScale(Vector3(0.4f, 0.4f, 0.4f));
      g->AddComponent<BoxCollider>();
      // Light pieces, as a building breaks into.
      g->AddComponent<Rigidbody>()->SetMass(0.2f + 0.1f * static_cast<float>(i % 4));
    }
    if (!withTornado) return;
    GameObject* funnel = GameObject::Create("Tornado");
    // A layer other than the debris's 13 keeps the funnel's own body out of the count in Run.
    funnel->SetLayer(16);
    auto* body = funnel->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the funnel is not moved by forces or by the pieces it meets.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* capsule = funnel->AddComponent<CapsuleCollider>();
    capsule->SetTrigger(true);
    // Centre 4 and height 8 make the trigger reach from the floor at 0 up to 8.
    capsule->SetCenter(Vector3(0, 4, 0));
    capsule->SetRadius(1.0f);
    capsule->SetHeight(8.0f);
    tornado = funnel->AddComponent<Tornado>();
    tornado->category = 5;
    tornado->debris = false;
    tornado->randomHits = false;
    // Far longer than the three seconds timed, so the tornado does not run out during the
    // measurement.
    tornado->durationRange = Range(1e6f, 1e6f);
    tornado->forceRange = Range(10.0f, 40.0f);  // as the authored template
  }
  // The engine is destroyed while its log output is still captured.
  ~DebrisField() {
    engine.reset();
    quiet.reset();
  }
};

// Seconds for the steps; `lifted` gets the share of bodies above 1 at the end.
double Run(bool withTornado, double& lifted) {
  DebrisField field(withTornado);
  const float dt = Time::fixedDeltaTime();
  // One untimed step takes the first-frame work out of the measurement.
  field.engine->Step(dt);
  const auto t0 = Clock::now();
  for (int i = 0; i < kTornadoSteps; ++i) field.engine->Step(dt);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  int up = 0;
  // Counted after the clock has stopped. 150 pieces above 1 would give a share of 0.75.
  for (Rigidbody* b : FindObjectsOfType<Rigidbody>())
    if (b->gameObject()->layer() == 13 && b->position().y > 1.0f) ++up;
  lifted = static_cast<double>(up) / kBodies;
  return seconds;
}

// The times add up over the iterations, while each Run overwrites its share, so the shares
// reported are those of the last iteration.
void BM_TornadoLiftsDebris(benchmark::State& state) {
  double tornado = 0.0, plain = 0.0, lifted = 0.0, restingAbove = 0.0;
  for (auto _ : state) {
    tornado += Run(true, lifted);
    plain += Run(false, restingAbove);
  }
  // Two iterations of 150 steps are 300, so 0.06 s in total reads as 200 microseconds a step.
  const double steps = static_cast<double>(state.iterations()) * kTornadoSteps;
  state.counters["bodies"] = kBodies;
  state.counters["tornado_us_per_step"] = tornado / steps * 1e6;
  state.counters["plain_us_per_step"] = plain / steps * 1e6;
  state.counters["lifted_share"] = lifted;
  // The share for the field without a tornado is the baseline: pieces resting on others can also
  // lie above 1, so lifted_share means something only beside it.
  state.counters["plain_above_share"] = restingAbove;
  state.counters["ratio"] = plain > 0.0 ? tornado / plain : 0.0;
}
BENCHMARK(BM_TornadoLiftsDebris)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
