// The building registry's two hot paths beside plain C++ baselines in the
// same run, ratio printed:
// - one maintenance pass over a city of 784 damaged one-tile buildings
//   (the movement test, the heal with its tint, the service lookups) beside
//   a plain loop over an array of the same numbers;
// - the shatter of a collapsing building (a box cut by three planes into
//   closed pieces that become scene objects with colliders and a share of
//   the mass) beside plain code that cuts the same box by three planes into
//   closed triangle lists and weighs them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

using Clock = std::chrono::steady_clock;

// --- The scene: a flat 33 x 33 world with a building manager ---

struct City33 {
  // Declared before the engine, so it is built first and destroyed last and still exists while the
  // engine shuts down.
  LogCapture quiet;
  std::unique_ptr<Engine> engine;
  City::WorldBehaviour* world = nullptr;
  City::BuildingManager* manager = nullptr;
  GameObject* boxTemplate = nullptr;

  City33() {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    // A fixed seed, set before anything is generated, so that draws from this generator repeat
    // from run to run.
    Random::InitState(7);
    GameObject* ground = GameObject::Create("Terrain");
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->terrainData = std::make_shared<TerrainData>();
    terrain->terrainData->SetTerrainLayers(std::vector<TerrainLayer>(5));
    ground->AddComponent<TerrainCollider>();
    world = GameObject::Create("World")->AddComponent<City::WorldBehaviour>();
    world->terrain = terrain;
    world->worldData.heightPerTile = 0.5f;
    world->worldData.hillyness = 0.0f;
    world->Generate(true, false);
    // Overwrites whatever Generate produced with one level everywhere, above the water level of 0.
    // This has to follow Generate and precede ResetHeightmap, whose three results are not read
    // here.
    for (int& h : world->worldData.heightMap) h = 2;
    world->worldData.waterLevel = 0;
    world->forestedAreas.clear();
    int hi, lo;
    float avg;
    world->ResetHeightmap(hi, lo, avg);

    GameObject& t = Templates::CreateEmpty("BuildingBench/Box");
    t.SetLayer(10);
    t.AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
    t.AddComponent<MeshRenderer>()->SetColor(Color(0.8f, 0.8f, 0.9f, 1));
    t.AddComponent<BoxCollider>();
    t.AddComponent<City::SimpleBuildingBehaviour>();
    // Kept so that a benchmark can add components to the template before it instantiates copies,
    // as the shatter benchmark does.
    boxTemplate = &t;
    manager = GameObject::Create("Manager")->AddComponent<City::BuildingManager>();
    manager->world = world;
    manager->instanceParent = GameObject::Create("Buildings");
    City::SimpleBuildingType type;
    type.name = type.templateName = "Box";
    type.templateObject = &t;
    manager->buildingTypes.push_back(type);
  }
};

// --- Maintenance ---

struct PlainBuilding {
  // The starting pose is stored beside the current one because the movement test compares the two.
  // With equal poses a building never counts as moved.
  Vector3 position, initialPosition;
  Quaternion rotation, initialRotation;
  float integrity = 0.0f, maxIntegrity = 0.0f, lastDamageTime = 0.0f;
  Color colour, tint;
};

// The same pass over plain numbers: movement, the dead, the heal and its tint.
void PlainPass(std::vector<PlainBuilding>& city, float now, std::vector<size_t>& removal) {
  removal.clear();
  const Color brown(0.35f, 0.25f, 0.15f, 1.0f);
  for (size_t i = 0; i < city.size(); ++i) {
    PlainBuilding& b = city[i];
    const float dx = b.position.x - b.initialPosition.x, dz = b.position.z - b.initialPosition.z;
    const float dot = std::fabs(Quaternion::Dot(b.rotation, b.initialRotation));
    // The angle between two rotations in degrees. The absolute value matters because q and -q are
    // the same rotation. A dot of 0.9998 gives 2 x 0.02 rad, about 2.3 degrees, which is over the
    // limit below. The shortcut skips acos for angles under about 0.16 degrees, far too small to
    // change the outcome.
    const float a = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
    // Zeroing the integrity is enough to condemn a moved building: the next test lists it for
    // removal and the heal after that passes it by.
    if (std::sqrt(dx * dx + dz * dz) > 0.02f || a > 2.0f) b.integrity = 0.0f;
    // Only the index is noted. Nothing is erased, so the array keeps its size from pass to pass.
    if (b.integrity <= 0.0f) removal.push_back(i);
    if (b.integrity > 0.0f && b.integrity < b.maxIntegrity && now - b.lastDamageTime > 5.0f) {
      // Heals by nothing, like the manager with its recovery amount at 0. Integrity therefore
      // stays at 40 of 50, and every later pass takes the same branches and does the same work.
      b.integrity += std::min(0.0f, b.maxIntegrity - b.integrity);
      const float t = std::clamp(b.integrity / b.maxIntegrity, 0.0f, 1.0f);
      // Blends from brown at no integrity to the building's own colour at full. At 40 of 50, t is
      // 0.8 and red becomes 0.35 + 0.8 x (0.8 - 0.35) = 0.71.
      b.tint = Color(brown.r + t * (b.colour.r - brown.r), brown.g + t * (b.colour.g - brown.g),
                     brown.b + t * (b.colour.b - brown.b), brown.a + t * (b.colour.a - brown.a));
    }
  }
}

void BM_MaintenancePass784(benchmark::State& state) {
  City33 city;
  // Tiles 2 to 29 on both axes give 28 x 28 = 784 sites and leave a margin at the edges of the
  // world.
  for (int x = 2; x < 30; ++x)
    for (int y = 2; y < 30; ++y) {
      City::BuildingInstance r(Direction::North, 0);
      r.constructionState = City::BuildingConstructionState::Complete;
      // Heights cycle through 1, 2 and 3 along the diagonals; tile (2, 2) gets 1 + 4 % 3 = 2.
      r.height = 1 + (x + y) % 3;
      city.manager->InstantiateBuilding(x, y, r);
    }
  // Every building damaged long ago, healing by nothing: each pass visits,
  // checks and re-tints them all and the city stays as it is.
  city.manager->recoverDamageAmount = 0.0f;
  for (City::SimpleBuildingBehaviour* b : city.manager->Buildings()) b->TakeDamage(10.0f, DamageType::Ground);
  city.manager->doCalculations = false;
  city.engine->StepSeconds(6.0f, 0.1f);
  // Read after the wait, so the plain array is as long as the city that is really standing when
  // the timing starts.
  const int count = city.manager->BuildingCount();

  std::vector<PlainBuilding> plain(static_cast<size_t>(count));
  for (size_t i = 0; i < plain.size(); ++i) {
    PlainBuilding& b = plain[i];
    // Lays the buildings out in rows of 28, two units apart; index 29 lands at x = 2, z = 2. Both
    // positions get the same value, so the movement test finds no shift.
    b.position = b.initialPosition =
        Vector3(static_cast<float>(i % 28) * 2.0f, 1.0f, static_cast<float>(i / 28) * 2.0f);
    b.rotation = b.initialRotation = Quaternion::identity();
    b.maxIntegrity = 50.0f;
    b.integrity = 40.0f;
    b.colour = Color(0.8f, 0.8f, 0.9f, 1.0f);
  }
  std::vector<size_t> removal;
  // Room for every index up front, so the timed pass would not allocate even if all buildings were
  // listed.
  removal.reserve(plain.size());
  // Against a last damage time of 0 this exceeds the five second delay in PlainPass, so the heal
  // branch runs for each building.
  const float now = 6.0f;
  CompareWithPlain(
      state, [&] { city.manager->PerformBuildingOperations(); },
      [&] {
        PlainPass(plain, now, removal);
        benchmark::DoNotOptimize(plain.data());
      });
  state.counters["buildings"] = count;
  // Counted after the timing. A value below "buildings" means that some were removed during the
  // passes, and the two sides no longer did equal work.
  state.counters["still_standing"] = city.manager->BuildingCount();
}
BENCHMARK(BM_MaintenancePass784)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- Shatter ---

struct P3 {
  float x, y, z;
};
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator*(P3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

using Triangles = std::vector<P3>;  // three corners each

// The twelve triangles of the unit box, faces out.
Triangles Box() {
  Triangles t;
  // Splits a quad into a, b, c and a, c, d. Corners run counter-clockwise seen from outside, which
  // PlainSplit preserves and Volume needs for a positive result.
  const auto quad = [&t](P3 a, P3 b, P3 c, P3 d) { t.insert(t.end(), {a, b, c, a, c, d}); };
  const float h = 0.5f;
  quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});
  quad({h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});
  quad({h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});
  quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});
  quad({-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});
  quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
  return t;
}

// Cuts a closed triangle list by a plane into its two closed sides.
void PlainSplit(const Triangles& in, P3 point, P3 normal, Triangles& front, Triangles& back) {
  std::vector<P3> cut;
  for (size_t i = 0; i + 2 < in.size(); i += 3) {
    const P3 v[3] = {in[i], in[i + 1], in[i + 2]};
    const float d[3] = {Dot(v[0] - point, normal), Dot(v[1] - point, normal), Dot(v[2] - point, normal)};
    // Four is the most one side can hold: two corners of the triangle plus the two points where
    // its edges cross the plane.
    P3 f[4], b[4];
    int nf = 0, nb = 0;
    for (int k = 0; k < 3; ++k) {
      const int n = (k + 1) % 3;
      // A corner exactly on the plane counts as front, here and in the crossing test, so each
      // corner belongs to one side only.
      if (d[k] >= 0.0f) f[nf++] = v[k];
      if (d[k] < 0.0f) b[nb++] = v[k];
      if ((d[k] >= 0.0f) != (d[n] >= 0.0f)) {
        // The signs differ, so the divisor cannot be zero. With distances 0.3 and -0.1 the point
        // lies 0.3 / 0.4 = 0.75 of the way along the edge. Both sides receive the same point,
        // which keeps them flush.
        const P3 x = v[k] + (v[n] - v[k]) * (d[k] / (d[k] - d[n]));
        f[nf++] = x;
        b[nb++] = x;
        // In a closed list two triangles share each edge, so a crossing is collected twice. The
        // repeats only add slivers of practically no area to the fan.
        cut.push_back(x);
      }
    }
    for (int k = 1; k + 1 < nf; ++k) front.insert(front.end(), {f[0], f[k], f[k + 1]});
    for (int k = 1; k + 1 < nb; ++k) back.insert(back.end(), {b[0], b[k], b[k + 1]});
  }
  // The plane missed the solid, so one side has received everything and there is no hole to close.
  if (cut.size() < 3) return;
  // Close both sides: a fan round the cut's centre, in order of angle.
  P3 centre{0, 0, 0};
  for (const P3& c : cut) centre = centre + c;
  centre = centre * (1.0f / static_cast<float>(cut.size()));
  // Any axis not nearly parallel to the normal will do; for a normal close to x the product with x
  // would almost vanish, so y is used instead.
  const P3 u = Cross(normal, std::fabs(normal.x) < 0.9f ? P3{1, 0, 0} : P3{0, 1, 0});
  const P3 w = Cross(normal, u);
  std::sort(cut.begin(), cut.end(), [&](P3 a, P3 b) {
    return std::atan2(Dot(a - centre, w), Dot(a - centre, u)) < std::atan2(Dot(b - centre, w), Dot(b - centre, u));
  });
  for (size_t k = 0; k < cut.size(); ++k) {
    const P3 a = cut[k], b = cut[(k + 1) % cut.size()];
    // Angles grow counter-clockwise seen from the normal's tip. The front piece lies on that side
    // and its cap must face away from the normal, hence b before a; the back piece takes the
    // opposite order.
    front.insert(front.end(), {centre, b, a});
    back.insert(back.end(), {centre, a, b});
  }
}

float Volume(const Triangles& t) {
  float v = 0.0f;
  // Adds six times the signed volume of the tetrahedron between each triangle and the origin. For
  // a closed list facing outwards the parts outside cancel, wherever the origin is. Each of the
  // box's twelve triangles gives 0.5, so the sum is 6 and the volume 1.
  for (size_t i = 0; i + 2 < t.size(); i += 3) v += Dot(t[i], Cross(t[i + 1], t[i + 2]));
  return v / 6.0f;
}

void BM_ShatterBuilding(benchmark::State& state) {
  City33 city;
  // The shatter and the body go on the template before the loop, so every instance made from it
  // carries them. Three cuts match the three of the plain loop.
  auto* shatter = city.boxTemplate->AddComponent<MeshShatter>();
  shatter->cuts = 3;
  city.boxTemplate->AddComponent<Rigidbody>()->SetMass(8.0f);
  const Triangles box = Box();
  // The plain side has its own generator, so its draws do not disturb the engine's sequence. Three
  // normal draws, scaled to unit length, give a direction with no preferred axis.
  std::mt19937 plainRandom(7);
  std::normal_distribution<float> gauss;
  double engineSeconds = 0.0, plainSeconds = 0.0;
  std::vector<double> engineTurns, plainTurns;
  int pieces = 0;
  for (auto _ : state) {
    GameObject* building = Instantiate(*city.boxTemplate, Vector3(20, 1, 20), Quaternion::identity());
    MeshShatter* s = building->GetComponent<MeshShatter>();
    // The clock starts after the instance is made and its component found, so only the shatter
    // itself is timed.
    const auto t0 = Clock::now();
    s->Shatter(Vector3(20.1f, 1.2f, 19.9f));
    const auto t1 = Clock::now();
    std::vector<Triangles> parts{box};
    for (int c = 0; c < 3; ++c) {
      P3 n{gauss(plainRandom), gauss(plainRandom), gauss(plainRandom)};
      // The lower bound keeps the division finite if all three draws come out as zero.
      n = n * (1.0f / std::sqrt(std::max(Dot(n, n), 1e-12f)));
      std::vector<Triangles> next;
      for (const Triangles& p : parts) {
        Triangles f, b;
        // The engine's impact point relative to the building: (20.1, 1.2, 19.9) less (20, 1, 20).
        // Every plane passes through it, and each cut splits all parts so far, so three cuts yield
        // up to eight.
        PlainSplit(p, {0.1f, 0.2f, -0.1f}, n, f, b);
        if (!f.empty()) next.push_back(std::move(f));
        if (!b.empty()) next.push_back(std::move(b));
      }
      parts = std::move(next);
    }
    float weight = 0.0f;
    for (const Triangles& p : parts) weight += Volume(p);
    benchmark::DoNotOptimize(weight);
    const auto t2 = Clock::now();
    // The pieces go untimed, as the city's debris does seconds later.
    for (MeshShatter* piece : FindObjectsOfType<MeshShatter>()) {
      ++pieces;
      // Immediate destruction keeps pieces from piling up, which would slow later turns and count
      // them again.
      Object::DestroyImmediate(piece->gameObject());
    }
    const double e = std::chrono::duration<double>(t1 - t0).count(), p = std::chrono::duration<double>(t2 - t1).count();
    engineTurns.push_back(e);
    plainTurns.push_back(p);
    engineSeconds += e;
    plainSeconds += p;
    // Only the engine's share becomes the reported time; the plain share shows in the counters
    // alone.
    state.SetIterationTime(e);
  }
  // Medians keep a single slow turn from shifting "ratio", while "mean_ratio" uses the totals and
  // does show such turns.
  const double engineMedian = CompareDetail::Median(engineTurns), plainMedian = CompareDetail::Median(plainTurns);
  state.counters["engine_us"] = engineMedian * 1e6;
  state.counters["plain_us"] = plainMedian * 1e6;
  state.counters["ratio"] = plainMedian > 0.0 ? engineMedian / plainMedian : 0.0;
  state.counters["mean_ratio"] = plainSeconds > 0.0 ? engineSeconds / plainSeconds : 0.0;
  state.counters["pieces"] = state.iterations() > 0 ? static_cast<double>(pieces) / state.iterations() : 0.0;
}
BENCHMARK(BM_ShatterBuilding)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
