#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr int kMaskAll = Physics::AllLayers;

float Bumps(int x, int z) { return 0.25f + 0.2f * std::sin(0.9f * x) * std::cos(0.7f * z); }

}  // namespace

using QueryTest = PhysicsTest;

// Rays straight down through grid vertices and cell edges, where triangles
// meet, must not slip between them (the water casts its ground so).
TEST_F(QueryTest, RaysThroughGridVerticesAndEdgesHitTheHeightField) {
  auto steps = [](int x, int z) { return (16 + (x * 7 + z * 3) % 5 - 2 * ((x + z) % 3)) / 33.0f; };
  HeightFieldCollider* hf = Terrain(33, {64, 16.5f, 64}, steps);
  int missed = 0;
  for (int z = 0; z <= 64; ++z)
    for (int x = 0; x <= 64; ++x) {
      const Vector3 p(x == 64 ? 63.99f : static_cast<float>(x), 0, z == 64 ? 63.99f : static_cast<float>(z));
      float expected;
      ASSERT_TRUE(hf->TrySampleHeight(p, expected));
      RaycastHit hit;
      if (!Physics::Raycast(p + Vector3(0, 100, 0), Vector3::down(), hit, 200.0f)) {
        ++missed;
        continue;
      }
      EXPECT_NEAR(hit.point.y, expected, 1e-3f) << x << ", " << z;
    }
  EXPECT_EQ(missed, 0);
}

// The sphere cast over a height field goes piece by piece along the cast;
// over a seeded rough terrain (turned a little, off the origin) it must
// find what one sweep of the whole cast finds, for steep, grazing, level
// and vertical casts, casts through vertices and along cell edges, casts
// that come in from beside the grid and ones that miss.
TEST_F(QueryTest, ASphereCastOverAHeightFieldMatchesOneSweepOfTheWholeCast) {
  Random::InitState(7);
  std::vector<float> rough(65 * 65);
  for (size_t i = 0; i < rough.size(); ++i) {
    const float x = static_cast<float>(i % 65), z = static_cast<float>(i / 65);
    rough[i] = 0.5f + 0.3f * std::sin(0.21f * x) * std::cos(0.17f * z) + Random::Range(-0.08f, 0.08f);
  }
  HeightFieldCollider* hf =
      Terrain(65, {128, 20, 128}, [&](int x, int z) { return rough[z * 65 + x]; }, {-64, -3, -64});
  hf->transform().SetRotation(Quaternion::Euler(0, 10, 0));
  Physics::SyncTransforms();
  ColliderState& state = *hf->physicsState();
  struct Cast {
    Vector3 origin, direction;
  };
  std::vector<Cast> casts = {
      {{0, 40, 0}, Vector3::down()},               // vertical
      {{-64, 40, -64}, Vector3::down()},           // onto the corner vertex
      {{2, 40, 0}, Vector3(1, -1, 0)},             // steep, along a grid line
      {{-90, 8, -20}, Vector3(1, -0.02f, 0.1f)},   // grazing, from beside the grid
      {{-90, 9, 5}, Vector3(1, 0, 0.3f)},          // level, through the hills
      {{-90, 40, 5}, Vector3(1, 0, 0)},            // level, over everything: a miss
      {{0, 20, 0}, Vector3(0.3f, 1, 0)},           // up and away: a miss
      {{-70, 30, -70}, Vector3(-1, -1, -1)},       // away from the grid: a miss
      {{-30, 60, -100}, Vector3(0.2f, -0.7f, 1)},  // a camera's pick
  };
  for (int i = 0; i < 40; ++i)
    casts.push_back({{Random::Range(-80.0f, 80.0f), Random::Range(5.0f, 60.0f), Random::Range(-80.0f, 80.0f)},
                     Vector3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 0.05f), Random::Range(-1.0f, 1.0f))});
  PhysicsWorld::Impl& world = *state.world;
  int hits = 0;
  for (float radius : {0.3f, 1.0f, 2.5f})
    for (size_t i = 0; i < casts.size(); ++i) {
      const Ray ray(casts[i].origin, casts[i].direction);
      // Casts that start touching the ground are the overlap query's.
      if ((hf->ClosestPoint(ray.origin) - ray.origin).magnitude() <= radius) continue;
      RaycastHit pieces, whole;
      const bool found = world.SweepSphere(state, ray, radius, 300.0f, pieces);
      ASSERT_EQ(found, world.SweepSphere(state, ray, radius, 300.0f, whole, true))
          << "cast " << i << ", radius " << radius;
      if (!found) continue;
      ++hits;
      // Bullet stops a sweep within a thousandth of the surface, so the two
      // may stop apart by that much across the surface (more along a
      // grazing cast), and the touch on a ridge or a peak then turns a little.
      const Vector3 centre = ray.GetPoint(pieces.distance);
      EXPECT_NEAR((hf->ClosestPoint(centre) - centre).magnitude(), radius, 1.5e-3f)
          << "cast " << i << ", radius " << radius;
      EXPECT_LT(std::fabs((pieces.distance - whole.distance) * Vector3::Dot(ray.direction, whole.normal)), 2e-3f)
          << "cast " << i << ", radius " << radius;
      EXPECT_GT(Vector3::Dot(pieces.normal, whole.normal), 0.999f) << "cast " << i << ", radius " << radius;
      EXPECT_LT((pieces.point - whole.point).magnitude(), 0.02f * radius + std::fabs(pieces.distance - whole.distance))
          << "cast " << i << ", radius " << radius;
      EXPECT_LT((hf->ClosestPoint(pieces.point) - pieces.point).magnitude(), 1e-3f);
    }
  EXPECT_GT(hits, 60) << "most casts reach the ground";
}

TEST_F(QueryTest, RayFindsTheHeightFieldAtItsHeight) {
  // 9 x 9 vertices over 16 x 10 x 16 from (-8, 1, -8): vertex (x, z) stands
  // at 1 + 10 * h.
  HeightFieldCollider* hf = Terrain(9, {16, 10, 16}, Bumps, {-8, 1, -8});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-8 + 2 * 3, 50, -8 + 2 * 5}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 1 + 10 * Bumps(3, 5), 1e-4f);
  EXPECT_EQ(hit.collider, hf);
  EXPECT_GT(hit.normal.y, 0.5f);
  // Inside cells the surface follows the two triangles of each cell, and
  // Bullet's sphere sweep meets the same triangles as the ray.
  for (Vector3 p :
       {Vector3(-6.3f, 0, -2.9f), Vector3(1.7f, 0, 5.2f), Vector3(6.9f, 0, -7.1f), Vector3(0.1f, 0, 0.9f)}) {
    float expected;
    ASSERT_TRUE(hf->TrySampleHeight(p, expected));
    ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 40, 0), Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, expected, 1e-4f);
    RaycastHit swept;
    ASSERT_TRUE(Physics::SphereCast(p + Vector3(0, 40, 0), 0.001f, Vector3::down(), swept));
    EXPECT_NEAR(swept.point.y, expected, 2e-3f);
  }
  // From below the ground, or beside the grid, there is nothing to hit.
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, Vector3::up(), hit));
  EXPECT_FALSE(Physics::Raycast({9, 50, 0}, Vector3::down(), hit));
  // New heights, set as one block, are what the next query sees.
  std::vector<float> flat(81, 0.5f);
  hf->SetHeights(9, 9, flat);
  ASSERT_TRUE(Physics::Raycast({0.3f, 50, 0.3f}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 6.0f, 1e-4f);
}

TEST_F(QueryTest, BodiesRestOnTheHeightField) {
  Terrain(5, {8, 4, 8}, [](int, int) { return 0.5f; });
  GameObject* ball = Ball({4, 6, 4}, 0.5f, true);
  Steps(150);
  EXPECT_NEAR(ball->transform().position().y, 2.5f, 0.02f);
}

TEST_F(QueryTest, OverlapsFilterByLayerMaskAndTriggerHandling) {
  Ball({0, 0, 0}, 0.5f, false, "plain");
  GameObject* onLayer8 = Ball({1, 0, 0}, 0.5f, false, "layer8");
  onLayer8->SetLayer(8);
  GameObject* ignored = Ball({-1, 0, 0}, 0.5f, false, "ignoreRaycast");
  ignored->SetLayer(2);
  GameObject* trigger = Ball({0, 1, 0}, 0.5f, false, "trigger");
  trigger->GetComponent<Collider>()->SetTrigger(true);
  Ball({0, 10, 0}, 0.5f, false, "far");

  auto names = [](const std::vector<Collider*>& list) {
    std::vector<std::string> out;
    for (Collider* c : list) out.push_back(c->name());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)), (V{"plain", "layer8", "ignoreRaycast", "trigger"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, 1 << 8)), (V{"layer8"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, ~(1 << 8), QueryTriggerInteraction::Ignore)),
            (V{"plain", "ignoreRaycast"}));
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f)), (V{"plain", "layer8", "ignoreRaycast"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.0f, kMaskAll, QueryTriggerInteraction::Collide)),
            (V{"plain", "layer8", "ignoreRaycast", "trigger"}));
  // Casts skip the Ignore Raycast layer unless asked.
  EXPECT_FALSE(Physics::CheckSphere({-1.2f, 0, 0}, 0.1f));
  EXPECT_TRUE(Physics::CheckSphere({-1.2f, 0, 0}, 0.1f, kMaskAll));
  std::array<Collider*, 8> buffer{};
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0.5f, 0, 0}, {0.1f, 0.1f, 0.1f}, buffer), 2);
  EXPECT_EQ(names({buffer[0], buffer[1]}), (V{"plain", "layer8"}));
}

TEST_F(QueryTest, HitsComeNearestFirstAndTiesInEnableOrder) {
  Box({0, 0, 5}, Vector3::one(), false, "far");
  Box({0, 0, 2}, Vector3::one(), false, "twinA");
  Box({0, 0, 2}, Vector3::one(), false, "twinB");
  Box({0, 0, 10}, Vector3::one(), true, "body");
  std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, Vector3::forward());
  ASSERT_EQ(all.size(), 4u);
  std::vector<std::string> order;
  for (const RaycastHit& h : all) order.push_back(h.collider->name());
  EXPECT_EQ(order, (std::vector<std::string>{"twinA", "twinB", "far", "body"}));
  EXPECT_NEAR(all[0].distance, 1.5f, 1e-5f);
  EXPECT_EQ(all[3].rigidbody, all[3].collider->attachedRigidbody());
  EXPECT_EQ(all[3].transform, &all[3].rigidbody->transform());

  // A buffer too small keeps the nearest; the count says how many were written.
  std::array<RaycastHit, 2> two;
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, Vector3::forward(), two), 2);
  EXPECT_EQ(two[1].collider->name(), "twinB");
  std::array<RaycastHit, 8> eight;
  EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.2f, Vector3::forward(), eight, 6.0f), 3);
  EXPECT_NEAR(eight[2].distance, 5 - 0.5f - 0.2f, 2e-3f);
}

TEST_F(QueryTest, AwkwardCastsHaveDefinedResults) {
  Box({0, 0, 0}, {2, 2, 2}, false, "around");
  Box({0, 0, 5}, {2, 2, 2}, false, "ahead");
  RaycastHit hit;
  // A ray from inside a box passes out of it and meets the next one.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
  EXPECT_EQ(hit.collider->name(), "ahead");
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
  // So does a sphere cast that starts overlapping; an overlap finds both.
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0.5f}, 0.75f, Vector3::forward(), hit));
  EXPECT_EQ(hit.collider->name(), "ahead");
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 2.5f}, 1.6f).size(), 2u);
  // Zero radius: a point test, then a thin ray.
  EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 0.0f).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 2.5f}, 0.0f).size(), 0u);
  ASSERT_TRUE(Physics::SphereCast({0, 0, -5}, 0.0f, Vector3::forward(), hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);

  const float nan = std::nanf("");
  struct Cast {
    const char* what;
    Vector3 origin, direction;
    float distance;
  } misses[] = {
      {"zero direction", {0, 0, -5}, Vector3::zero(), 100},
      {"zero length", {0, 0, -5}, Vector3::forward(), 0},
      {"negative length", {0, 0, -5}, Vector3::forward(), -1},
      {"short of the box", {0, 0, -5}, Vector3::forward(), 3.4f},
      {"NaN origin", {nan, 0, -5}, Vector3::forward(), 100},
      {"NaN length", {0, 0, -5}, Vector3::forward(), nan},
  };
  for (const Cast& c : misses) {
    EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.distance)) << c.what;
    EXPECT_FALSE(Physics::SphereCast(c.origin, 0.5f, c.direction, hit, c.distance)) << c.what;
    EXPECT_EQ(hit.collider, nullptr) << c.what;
  }
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, nan).empty());
}

TEST_F(QueryTest, QueriesSeeWhatGameCodeDidThisFrame) {
  GameObject* box = Box({50, 0, 0});
  box->transform().SetPosition({0, 0, 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
  box->GetComponent<BoxCollider>()->SetSize({1, 1, 3});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
  box->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
  box->GetComponent<BoxCollider>()->SetEnabled(true);
  box->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
  box->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
}

TEST_F(QueryTest, AnEngineWithoutPhysicsFindsNothingAndMakesNoWorld) {
  GameObject::Create("Nothing physical");
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 10).empty());
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  Frames(3);
  EXPECT_EQ(engine->GetSystem<PhysicsWorld>(), nullptr);
}

TEST_F(QueryTest, CollidersKnowTheirClosestPointsAndBounds) {
  struct Case {
    const char* what;
    Collider* collider;
    Vector3 query, closest;
  };
  GameObject* g = GameObject::Create("Shapes");
  g->transform().SetPosition({10, 0, 0});
  g->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  auto* box = g->AddComponent<BoxCollider>();
  box->SetSize({1, 1, 4});  // along world X once turned
  GameObject* s = GameObject::Create("Sphere");
  s->transform().SetLocalScale({1, 3, 2});
  auto* sphere = s->AddComponent<SphereCollider>();  // radius 0.5 * 3
  GameObject* c = GameObject::Create("Capsule");
  auto* capsule = c->AddComponent<CapsuleCollider>();
  capsule->SetDirection(2);
  capsule->SetHeight(4);  // segment from z = -1.5 to 1.5, radius 0.5
  GameObject* m = GameObject::Create("Tetrahedron");
  m->transform().SetPosition({0, 10, 0});
  auto* mesh = m->AddComponent<MeshCollider>();
  // Faces wound clockwise seen from outside.
  mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
  mesh->SetConvex(true);
  Case cases[] = {
      {"box end", box, {20, 0, 0}, {12, 0, 0}},
      {"box inside", box, {11, 0.2f, 0}, {11, 0.2f, 0}},
      {"box side", box, {11, 5, 0}, {11, 0.5f, 0}},
      {"sphere", sphere, {0, 0, 5}, {0, 0, 1.5f}},
      {"capsule cap", capsule, {0, 0, 7}, {0, 0, 2}},
      {"capsule side", capsule, {3, 0, 1}, {0.5f, 0, 1}},
      {"mesh face", mesh, {-1, 10.25f, 0.25f}, {0, 10.25f, 0.25f}},
      {"mesh inside", mesh, {0.1f, 10.1f, 0.1f}, {0.1f, 10.1f, 0.1f}},
  };
  for (const Case& k : cases)
    EXPECT_NEAR((k.collider->ClosestPoint(k.query) - k.closest).magnitude(), 0.0f, 1e-5f) << k.what;
  Bounds b = box->bounds();
  EXPECT_NEAR((b.extents - Vector3(2, 0.5f, 0.5f)).magnitude(), 0.0f, 1e-5f);
  EXPECT_NEAR((capsule->bounds().size() - Vector3(1, 1, 4)).magnitude(), 0.0f, 1e-5f);
  box->SetEnabled(false);
  EXPECT_EQ(box->bounds().size(), Vector3::zero());
  EXPECT_NEAR((box->ClosestPoint({20, 0, 0}) - Vector3(12, 0, 0)).magnitude(), 0.0f, 1e-5f);
}
