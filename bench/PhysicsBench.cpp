// Physics: a pile of bodies settling, and ray and sphere casts onto a
// terrain-sized height field.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Counts the contacts its object gets.
class ContactCounter : public Component {
 public:
  int contacts = 0;

 protected:
  void OnCollisionEnter(const Collision&) override { ++contacts; }
  void OnCollisionStay(const Collision&) override { ++contacts; }
};

void BuildPile(int count, bool listening = false) {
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
    if (listening) g->AddComponent<ContactCounter>();
  }
}

// The same pile in a Bullet world of the engine's make, stepped directly.
struct BulletPile {
  explicit BulletPile(int count) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    floor.addChildShape(btTransform::getIdentity(), &floorBox);
    Add(floor, 0.0f, btVector3(0, -0.5f, 0));
    box.addChildShape(btTransform::getIdentity(), &unitBox);
    for (int i = 0; i < count; ++i) {
      int layer = i / 100, x = i % 10, z = (i / 10) % 10;
      Add(box, 1.0f, btVector3(1.2f * x + 0.1f * (layer % 2), 0.5f + 1.1f * layer, 1.2f * z));
    }
  }
  ~BulletPile() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void Add(btCollisionShape& shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.6f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setSleepingThresholds(0.1f, 0.1f);
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
  }
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape floorBox{btVector3(100, 0.5f, 100)}, unitBox{btVector3(0.5f, 0.5f, 0.5f)};
  btCompoundShape floor{true, 0}, box{true, 0};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// 1,000 boxes settling for 250 steps through the engine (range(0): 1 with a
// component on each box that listens for contacts) and in Bullet directly.
void BM_ThousandBodiesAgainstBullet(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const bool listening = state.range(0) != 0;
  double engineSeconds = 0.0, bulletSeconds = 0.0;
  for (auto _ : state) {
    {
      Engine engine;
      BuildPile(1000, listening);
      const auto t0 = Clock::now();
      engine.StepFrames(250, 0.02f);
      const double e = std::chrono::duration<double>(Clock::now() - t0).count();
      engineSeconds += e;
      state.SetIterationTime(e);
    }
    BulletPile pile(1000);
    const auto t0 = Clock::now();
    for (int i = 0; i < 250; ++i) pile.world.stepSimulation(0.02f, 0, 0.02f);
    bulletSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineSeconds / n * 1e3;
  state.counters["plain_ms"] = bulletSeconds / n * 1e3;
  state.counters["ratio"] = engineSeconds / bulletSeconds;
  state.SetLabel(listening ? "a listener on every box" : "no listeners");
}
BENCHMARK(BM_ThousandBodiesAgainstBullet)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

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

// A 257 x 257 height field over 512 x 100 x 512, rolling hills.
HeightFieldCollider* RollingTerrain() {
  GameObject* g = GameObject::Create("Terrain");
  auto* hf = g->AddComponent<HeightFieldCollider>();
  const int n = 257;
  hf->SetSize({512, 100, 512});
  std::vector<float> heights(static_cast<size_t>(n * n));
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      heights[static_cast<size_t>(z * n + x)] = 0.5f + 0.25f * std::sin(0.05f * x) * std::cos(0.07f * z);
  hf->SetHeights(n, n, heights);
  return hf;
}

// Origins spread over the field at a height, from a fixed sequence.
std::vector<Vector3> SpreadOrigins(int count, float height) {
  std::vector<Vector3> origins;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int i = 0; i < count; ++i) origins.push_back({next() * 512, height, next() * 512});
  return origins;
}

// 10,000 rays onto the field: straight down (as the water's ground cast
// does) and slanted (as camera picking does).
void BM_TenThousandRaysOnHeightField(benchmark::State& state) {
  const bool slanted = state.range(0) != 0;
  Engine engine;
  RollingTerrain();
  const std::vector<Vector3> origins = SpreadOrigins(10000, 150);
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

// 100 slanted sphere casts (radius 1, a pick's) onto the field, as the
// engine casts them against Bullet's own sweep of each whole cast.
void BM_SphereCastsOnHeightFieldAgainstBullet(benchmark::State& state) {
  Engine engine;
  HeightFieldCollider* hf = RollingTerrain();
  Physics::SyncTransforms();
  ColliderState& terrain = *hf->physicsState();
  const std::vector<Vector3> origins = SpreadOrigins(100, 150);
  const Vector3 dir = Vector3(0.5f, -1.0f, 0.3f).normalized();
  RaycastHit hit;
  float sink = 0.0f;
  CompareWithPlain(
      state,
      [&] {
        for (const Vector3& o : origins)
          if (Physics::SphereCast(o, 1.0f, dir, hit, 400.0f)) sink += hit.distance;
      },
      [&] {
        for (const Vector3& o : origins)
          if (terrain.world->SweepSphere(terrain, Ray(o, dir), 1.0f, 400.0f, hit, true)) sink += hit.distance;
      });
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_SphereCastsOnHeightFieldAgainstBullet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
