// The water glue's per-frame costs, each beside a plain C++ baseline: the
// surface binding its grid into two material slots, 500 contact handlers in
// standing water, and a fill of a 257² map end to end (fill, then frames
// until the water stands), against the same number of plain reference steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "water/glue/FluidContactBehaviour.h"
#include "water/glue/FluidManager.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixReference.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/HydrixSurface.h"
#include "water/records/HydrixSample.h"
#include "world/buildings/Damage.h"
#include "world/terrain/WorldBehaviour.h"

using namespace HYDRIX;

namespace {

// The log capture is declared before the engine, so it is in place while the engine starts and, as
// members are destroyed in reverse, still there while the engine shuts down.
struct GlueScene {
  GlueScene() : quiet(std::make_unique<LogCapture>()), engine(std::make_unique<Engine>()) {}
  std::unique_ptr<LogCapture> quiet;
  std::unique_ptr<Engine> engine;
};

// What a binding writes, held plainly: six textures and eight values.
struct PlainBinding {
  std::shared_ptr<Texture> textures[6];
  Vector4 values[8];
};

void SurfaceBinding257(benchmark::State& state) {
  GlueScene scene;
  auto* sim = GameObject::Create("Water")->AddComponent<HydrixSimulation>();
  // Columns stand at both ends, so an extent of 256 at spacing 1 makes 257 of them a side.
  sim->size = Vector3(256, 0, 256);
  sim->heightLayers = LayerMask(0);
  HydrixSurface* surface = HydrixSurface::Create(0, nullptr);
  surface->simulation = sim;
  // Two materials give the surface two slots to write, matched by the two entries of the plain
  // side.
  surface->CachedMeshRenderer()->SetSharedMaterials(
      {std::make_shared<Material>("Standard"), std::make_shared<Material>("Standard")});
  scene.engine->Step(0.0f);
  scene.engine->Step(0.02f);
  std::vector<PlainBinding> plain(2);
  const std::shared_ptr<Texture> data[6] = {sim->CurrentHydrixDataA(), sim->CurrentHydrixDataB(),
                                            sim->CurrentHydrixDataC(), sim->CurrentHydrixDataD(),
                                            sim->CurrentHydrixDataE(), sim->CurrentHydrixDataF()};
  CompareWithPlain(
      state, [&] { surface->Bind(); },
      [&] {
        for (PlainBinding& b : plain) {
          // Copying a shared_ptr also updates its reference counts, so the baseline pays for
          // shared ownership and not just for a pointer store.
          for (int i = 0; i < 6; ++i) b.textures[i] = data[i];
          for (int i = 0; i < 8; ++i) b.values[i] = Vector4(static_cast<float>(i), 1, 0, 0);
        }
        benchmark::DoNotOptimize(plain.data());
      },
      1000);
}
BENCHMARK(SurfaceBinding257)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 500 handlers standing 0.3 deep: damage every frame, random splash draws.
class Hull : public Component, public City::IDamageable {
 public:
  // Grows over the whole benchmark and is read once at the end, so the damage has a visible use.
  float taken = 0.0f;
  void TakeDamage(float damage, DamageType) override { taken += damage; }
};

void ContactHandlers500(benchmark::State& state) {
  GlueScene scene;
  Random::InitState(3);
  std::vector<FluidContactBehaviour*> handlers;
  std::vector<Hull*> hulls;
  for (int i = 0; i < 500; ++i) {
    GameObject* body = GameObject::Create("Boat");
    hulls.push_back(body->AddComponent<Hull>());
    // The handler goes on a child while the component that takes the damage sits on the parent.
    GameObject* child = GameObject::Create("Hull");
    child->transform().SetParent(&body->transform(), false);
    child->SetActive(false);
    FluidContactBehaviour* h = child->AddComponent<FluidContactBehaviour>();
    child->SetActive(true);
    // The sample component is not added here but comes with the handler. Its depth is written by
    // hand because this scene has no simulation to supply one.
    h->GetComponent<HydrixSample>()->fluidDepth = 0.3f;
    handlers.push_back(h);
  }
  // One entry per handler: the 500 must match the loop above, or the two sides do different
  // amounts of work.
  std::vector<float> depth(500, 0.3f), taken(500, 0.0f);
  const float dt = 1.0f / 60.0f;
  CompareWithPlain(
      state,
      [&] {
        for (FluidContactBehaviour* h : handlers) h->Contact(dt);
      },
      [&] {
        // The same decision on flat arrays: 0.3 is at least 0.05, so each pass adds (0.3 + 1) ×
        // 1/60 × 21 = 0.455 to every entry.
        for (size_t i = 0; i < depth.size(); ++i)
          if (depth[i] >= 0.05f) taken[i] += (depth[i] + 1.0f) * dt * 21.0f;
        benchmark::DoNotOptimize(taken.data());
      },
      20);
  benchmark::DoNotOptimize(hulls.front()->taken);
}
BENCHMARK(ContactHandlers500)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A generated 129-vertex world (128 tiles of 2: 257 columns at spacing 1),
// filled by the manager; the water stands when no column's depth moves by
// 1e-3 or more between two frames.
struct FilledMap {
  FilledMap() {
    // Seeded before the world is generated, so each run fills the same map.
    Random::InitState(12345);
    GameObject* ground = GameObject::Create("Terrain");
    ground->SetLayer(8);
    terrain = ground->AddComponent<Terrain>();
    terrain->terrainData = std::make_shared<TerrainData>();
    terrain->terrainData->SetTerrainLayers(std::vector<TerrainLayer>(5));
    ground->AddComponent<TerrainCollider>();
    world = GameObject::Create("World")->AddComponent<City::WorldBehaviour>();
    world->terrain = terrain;
    world->mask = GameObject::Create("Mask");
    world->worldData.heightMapSize = 129;
    world->worldData.heightPerTile = 0.5f;
    world->worldData.wateryness = 0.5f;
    world->Generate(true, true);
    // 128 tiles of width 2 give 256. It is known only after the map size is set, and both the
    // simulation and the fill take their extent from it.
    const float span = static_cast<float>(world->worldData.tileWidth * world->tileMapSize());
    GameObject* water = GameObject::Create("Water");
    sim = water->AddComponent<HydrixSimulation>();
    sim->size = Vector3(span, 0.0f, span);
    // Bit 8 selects the layer the terrain was put on above; the two numbers must change together.
    sim->heightLayers = LayerMask(1 << 8);
    sim->heightMin = -10.0f;
    sim->heightMax = 300.0f;
    fill = HydrixModifier::Create(0, &water->transform(), Vector3(span / 2, 0, span / 2), Quaternion::identity(),
                                  Vector3::one());
    // Two wider than the map and placed at its middle, the fill reaches from -1 to 257 and so
    // takes in the edge columns at 0 and 256.
    fill->size = Vector3(span + 2, 0, span + 2);
    fill->mode = ModeType::AddFluidBelow;
    fill->apply = ApplyType::Manually;
    fill->heightMin = -1000.0f;
    fill->heightMax = 0.0f;
    fill->strength = 1000.0f;
    fill->gameObject()->SetActive(false);
    GameObject* holder = GameObject::Create("FluidManager");
    // Kept inactive until its three references are set, so that it does not start up without them.
    holder->SetActive(false);
    manager = holder->AddComponent<FluidManager>();
    manager->world = world;
    manager->hydrixSimulation = sim;
    manager->fillLineHydrixModifier = fill;
    holder->SetActive(true);
    scene.engine->Step(0.0f);
  }
  // Fill, then frames until the water stands (at most 3000); the frames.
  int FillUntilStanding() {
    // Clearing first makes every call start from an empty map, whatever the previous one left.
    manager->Clear();
    manager->Fill();
    int frames = 0;
    // The limit ends the wait if the manager stays busy; the settling loop then starts all the
    // same. Frames of both loops are counted, so the result can reach 400 + 3000 = 3400.
    while (manager->IsBusy() && frames < 400) {
      scene.engine->Step(0.02f);
      ++frames;
    }
    std::vector<float> before = Depths();
    for (int i = 0; i < 3000; ++i) {
      scene.engine->Step(0.02f);
      ++frames;
      std::vector<float> now = Depths();
      float moved = 0.0f;
      // The largest change of a single column decides, up or down: moves of 0.0004 and -0.0012
      // give 0.0012, which is not below 0.001, so the loop goes on. Both vectors must have the
      // same length, so the grid may not change size between frames.
      for (size_t k = 0; k < now.size(); ++k) moved = std::max(moved, std::fabs(now[k] - before[k]));
      if (moved < 1e-3f) break;
      // Each frame is compared with the one just before it, so a drift slower than the limit
      // counts as standing. The swap hands over the depths without copying them.
      before.swap(now);
    }
    return frames;
  }
  // Copies the x channel row by row, column (x, z) landing at z × width + x, so the caller's
  // depths stay as they were when the simulation steps on.
  std::vector<float> Depths() const {
    const TexelBuffer& c = sim->CurrentHydrixDataC()->texels();
    std::vector<float> d;
    d.reserve(static_cast<size_t>(c.width() * c.height()));
    for (int z = 0; z < c.height(); ++z)
      for (int x = 0; x < c.width(); ++x) d.push_back(c.Load(x, z).x);
    return d;
  }

  // The raw pointers below refer to objects made while this engine runs; nothing here deletes
  // them.
  GlueScene scene;
  Terrain* terrain = nullptr;
  City::WorldBehaviour* world = nullptr;
  HydrixSimulation* sim = nullptr;
  HydrixModifier* fill = nullptr;
  FluidManager* manager = nullptr;
};

void Fill257EndToEnd(benchmark::State& state) {
  FilledMap map;
  // A first fill outside the comparison finds the number of steps for the plain side, and leaves
  // standing water as its starting state.
  const int frames = map.FillUntilStanding();
  Reference::State plain{map.sim->CurrentHydrixDataA()->texels(), map.sim->CurrentHydrixDataB()->texels(),
                         map.sim->CurrentHydrixDataC()->texels(), map.sim->CurrentHydrixDataD()->texels(),
                         map.sim->CurrentHydrixDataE()->texels(), map.sim->CurrentHydrixDataF()->texels()};
  // Taken from the simulation's own settings, so both sides step with the same parameters.
  const Scheme::StepParams params = Scheme::StepParams::Make(
      map.sim->speed, map.sim->physicsSpeed, map.sim->physicsSpread, map.sim->physicsDamping,
      map.sim->physicsInstability, map.sim->ColumnSeparation().x, map.sim->ColumnSeparation().z);
  // Holds the frames of the latest measured fill. If it differs from the first count, the two
  // sides ran different numbers of steps and their times do not compare step for step.
  int last = frames;
  CompareWithPlain(
      state, [&] { last = map.FillUntilStanding(); },
      [&] {
        for (int i = 0; i < frames; ++i) {
          Reference::Forces(plain, params);
          Reference::Transport(plain, 0.0f, false);
        }
        benchmark::DoNotOptimize(plain.c.data().data());
      });
  state.counters["frames"] = frames;
  state.counters["frames_last"] = last;
  // Counts the columns along x only, 257 and not 257 × 257 = 66,049.
  state.counters["columns"] = static_cast<double>(map.sim->ColumnCount().x);
}
BENCHMARK(Fill257EndToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
