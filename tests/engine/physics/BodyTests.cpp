#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// Velocities of a weightless body one step after a push, by mode.
struct ForceCase {
  ForceMode mode;
  float linear;   // expected speed from a force of 10 on a mass of 2
  float angular;  // expected spin from a torque of 0.5 on a ball of inertia 0.2
};

class BodyTest : public PhysicsTest {
 protected:
  Rigidbody* Weightless(GameObject* g) {
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    return rb;
  }
};

}  // namespace

class StackTest : public PhysicsTest {
 public:
  void Build() {
    Floor();
    for (int i = 0; i < 5; ++i)
      boxes.push_back(
          Box({0.02f * static_cast<float>(i % 2), 0.5f + 1.05f * static_cast<float>(i), 0.0f}, Vector3::one(), true));
  }
  void Run(int steps) { Steps(steps); }
  std::vector<GameObject*> boxes;
};

TEST_F(StackTest, StackOfBoxesSettlesInPlaceAndSleeps) {
  Build();
  Run(400);
  for (size_t i = 0; i < boxes.size(); ++i) {
    Vector3 p = boxes[i]->transform().position();
    EXPECT_NEAR(p.y, 0.5f + static_cast<float>(i), 0.03f) << "box " << i;
    EXPECT_NEAR(p.x, 0.02f * static_cast<float>(i % 2), 0.05f) << "box " << i;
    EXPECT_LT(Quaternion::Angle(boxes[i]->transform().rotation(), Quaternion::identity()), 2.0f) << "box " << i;
    EXPECT_TRUE(boxes[i]->GetComponent<Rigidbody>()->IsSleeping()) << "box " << i;
  }
}

TEST_F(StackTest, SameInputsGiveTheSameResultsRunAfterRun) {
  Build();
  Run(150);
  std::vector<Vector3> first;
  for (GameObject* b : boxes) first.push_back(b->transform().position());
  // A second engine from scratch, built and stepped the same way.
  engine.reset();
  engine = std::make_unique<Engine>();
  boxes.clear();
  Build();
  Run(150);
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->transform().position(), first[i]) << "box " << i;
}

class ForceModeTest : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ModesScaleByMassAndTimeAsDocumented) {
  const ForceCase c = GetParam();
  GameObject* g = Ball({0, 0, 0}, 0.5f, true);
  Rigidbody* rb = Weightless(g);
  rb->SetMass(2.0f);
  rb->AddForce({10, 0, 0}, c.mode);
  rb->AddTorque({0, 0.5f, 0}, c.mode);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, c.linear, 1e-3f);
  EXPECT_NEAR(rb->angularVelocity().y, c.angular, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 10.0f / 2 * 0.02f, 0.5f / 0.2f * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 10.0f * 0.02f, 0.5f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 10.0f / 2, 0.5f / 0.2f},
                                           ForceCase{ForceMode::VelocityChange, 10.0f, 0.5f}));

TEST_F(BodyTest, ExplosionPushesAwayLessWithDistanceAndNotBeyondItsRadius) {
  // Balls of radius 0.5 whose nearest points lie 1.5, 3.5, 5.5 and 11.5 away.
  std::vector<Rigidbody*> bodies;
  for (float x : {2.0f, 4.0f, 6.0f, 12.0f}) bodies.push_back(Weightless(Ball({x, 0, 0}, 0.5f, true)));
  for (Rigidbody* rb : bodies) rb->AddExplosionForce(10.0f, Vector3::zero(), 10.0f, 0.0f, ForceMode::VelocityChange);
  EXPECT_NEAR(bodies[0]->velocity().x, 8.5f, 1e-4f);
  EXPECT_NEAR(bodies[1]->velocity().x, 6.5f, 1e-4f);
  EXPECT_NEAR(bodies[2]->velocity().x, 4.5f, 1e-4f);
  EXPECT_EQ(bodies[3]->velocity(), Vector3::zero());

  // The upward modifier lowers the centre the push comes from; a radius of 0
  // pushes with the whole force.
  Rigidbody* lifted = Weightless(Ball({0, 0, 20}, 0.5f, true));
  lifted->AddExplosionForce(10.0f, {0, 0, 18}, 0.0f, 2.0f, ForceMode::VelocityChange);
  Vector3 v = lifted->velocity();
  EXPECT_NEAR(v.magnitude(), 10.0f, 1e-4f);
  EXPECT_NEAR(v.y, v.z, 1e-4f);  // from (0, -2, 18) to (0, 0, 20): 45 degrees up
}

TEST_F(BodyTest, ConstraintsFreezeTheirAxes) {
  GameObject* g = Box({0, 10, 0}, Vector3::one(), true);
  auto* rb = g->GetComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                     RigidbodyConstraints::FreezeRotation);
  rb->AddForce({50, 0, 50}, ForceMode::VelocityChange);
  rb->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
  rb->AddForceAtPosition({0, 0, 100}, {0.5f, 10.5f, 0});
  Steps(20);
  Vector3 p = g->transform().position();
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_LT(p.y, 10.0f);  // still falls
  EXPECT_EQ(g->transform().rotation(), Quaternion::identity());
}

TEST_F(BodyTest, GravityIsASettingAndBodiesMayIgnoreIt) {
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
  Physics::SetGravity({0, -20, 0});
  Rigidbody* falling = Ball({0, 0, 0}, 0.5f, true)->GetComponent<Rigidbody>();
  Rigidbody* floating = Ball({5, 0, 0}, 0.5f, true)->GetComponent<Rigidbody>();
  floating->SetUseGravity(false);
  Steps(50);
  EXPECT_NEAR(falling->velocity().y, -20.0f, 1e-3f);
  EXPECT_EQ(floating->velocity(), Vector3::zero());
}

TEST_F(BodyTest, DragSlowsByOnePlusDragTimesTheStep) {
  Rigidbody* rb = Weightless(Ball({0, 0, 0}, 0.5f, true));
  rb->SetDrag(5.0f);
  rb->SetVelocity({10, 0, 0});
  Steps(10);
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 5.0f * 0.02f), 10.0f), 1e-3f);
}

TEST_F(BodyTest, RotationsMeanTheSameTurnOnBothSides) {
  // A long box turned 90 degrees about Y: its local +Z end points to +X, for
  // our queries and for Bullet's contacts alike.
  GameObject* beam = Box({0, 0, 0}, {1, 1, 4});
  beam->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_NEAR((beam->transform().rotation() * Vector3::forward() - Vector3::right()).magnitude(), 0.0f, 1e-6f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, Vector3::left(), hit));
  EXPECT_NEAR(hit.point.x, 2.0f, 1e-5f);
  ASSERT_TRUE(Physics::SphereCast({10, 0, 0}, 0.25f, Vector3::left(), hit));  // Bullet's shape
  EXPECT_NEAR(hit.distance, 7.75f, 2e-3f);
  ASSERT_TRUE(Physics::SphereCast({0, 0, 10}, 0.25f, Vector3::back(), hit));
  EXPECT_NEAR(hit.distance, 9.25f, 2e-3f);
  // A ball dropped over the beam's +X end lands on it.
  GameObject* ball = Ball({1.5f, 3, 0}, 0.5f, true);
  Steps(150);
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.02f);
}

TEST_F(BodyTest, MovingAKinematicBodyPushesAndMovingATransformTeleports) {
  Floor();
  GameObject* pusher = Box({-3, 0.5f, 0}, Vector3::one(), true);
  auto* kinematic = pusher->GetComponent<Rigidbody>();
  kinematic->SetIsKinematic(true);
  GameObject* ball = Ball({0, 0.5f, 0}, 0.5f, true);
  Steps(10);
  for (int i = 0; i < 60; ++i) {
    kinematic->MovePosition(kinematic->position() + Vector3(0.1f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
  EXPECT_GT(ball->transform().position().x, 3.4f);

  // Game code moving the transform of a body puts the body there (at the
  // next step, or at once through SyncTransforms); it keeps its velocity.
  auto* body = ball->GetComponent<Rigidbody>();
  Vector3 v = body->velocity();
  ball->transform().SetPosition({20, 0.5f, 20});
  Physics::SyncTransforms();
  EXPECT_EQ(body->position(), Vector3(20, 0.5f, 20));
  EXPECT_EQ(body->velocity(), v);
}

TEST_F(BodyTest, MovedStaticColliderIsUsedByTheNextStep) {
  GameObject* shelf = Box({100, -10, 0}, {4, 1, 4});
  GameObject* ball = Ball({0, 2, 0}, 0.5f, true);
  shelf->transform().SetPosition({0, -0.5f, 0});
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

TEST_F(BodyTest, SleepStopsABodyAndAForceWakesIt) {
  Rigidbody* rb = Weightless(Ball({0, 0, 0}, 0.5f, true));
  rb->SetVelocity({1, 0, 0});
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(rb->velocity(), Vector3::zero());
  Steps(5);
  EXPECT_EQ(rb->position(), Vector3::zero());
  rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(rb->IsSleeping());
  Steps(5);
  EXPECT_GT(rb->position().x, 0.0f);
}

// Bodies put to sleep as they are made (a city's buildings) fall asleep as
// they are placed, all together; any read, push or removal in between sees
// them as if each had been placed at once.
TEST_F(BodyTest, BodiesPutToSleepAsTheyAreMadeStayAsleepUntilWoken) {
  Floor();
  std::vector<Rigidbody*> made;
  for (int i = 0; i < 4; ++i) {
    Rigidbody* rb = Box({static_cast<float>(i) * 3.0f, 2.0f, 0}, Vector3::one(), true)->GetComponent<Rigidbody>();
    rb->Sleep();
    made.push_back(rb);
  }
  made[1]->WakeUp();  // before anything was placed
  EXPECT_TRUE(made[0]->IsSleeping());
  EXPECT_EQ(made[0]->velocity(), Vector3::zero());
  EXPECT_FALSE(made[1]->IsSleeping());
  Rigidbody* late = Box({20, 2, 0}, Vector3::one(), true)->GetComponent<Rigidbody>();
  late->Sleep();
  Object::DestroyImmediate(made[3]->gameObject());  // put to sleep, gone before the step
  Steps(30);
  EXPECT_EQ(made[0]->position(), Vector3(0, 2, 0));
  EXPECT_EQ(made[2]->position(), Vector3(6, 2, 0));
  EXPECT_EQ(late->position(), Vector3(20, 2, 0));
  EXPECT_TRUE(late->IsSleeping());
  EXPECT_LT(made[1]->position().y, 1.0f);  // woken: it fell onto the floor
  // A kinematic body has no sleep to fall into.
  Rigidbody* still = Box({30, 2, 0}, Vector3::one(), true)->GetComponent<Rigidbody>();
  still->SetIsKinematic(true);
  still->Sleep();
  EXPECT_FALSE(still->IsSleeping());
}

TEST_F(BodyTest, CentreOfMassFollowsTheCollidersUntilSet) {
  GameObject* g = GameObject::Create("Dumbbell");
  auto* rb = g->AddComponent<Rigidbody>();
  auto* heavy = g->AddComponent<BoxCollider>();
  heavy->SetCenter({2, 0, 0});
  heavy->SetSize({2, 2, 2});  // volume 8 at x = 2
  auto* light = g->AddComponent<BoxCollider>();
  light->SetCenter({-2, 0, 0});  // volume 1 at x = -2
  EXPECT_NEAR(rb->centerOfMass().x, (8.0f * 2 - 1.0f * 2) / 9.0f, 1e-5f);
  rb->SetCenterOfMass({0, 1, 0});
  EXPECT_EQ(rb->centerOfMass(), Vector3(0, 1, 0));
  EXPECT_NEAR((rb->worldCenterOfMass() - Vector3(0, 1, 0)).magnitude(), 0.0f, 1e-6f);
  // A body added to an object whose child already has a collider takes it.
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::CreateChild("Child", *parent);
  child->transform().SetLocalPosition({0, 3, 0});
  auto* c = child->AddComponent<CapsuleCollider>();
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  auto* body = parent->AddComponent<Rigidbody>();
  EXPECT_EQ(c->attachedRigidbody(), body);
  EXPECT_NEAR(body->centerOfMass().y, 3.0f, 1e-5f);
}

TEST_F(BodyTest, MaterialsSetFrictionAndBounciness) {
  // Boxes on a 30 degree slope: a slippery one slides, a rough one holds.
  GameObject* slope = Box({0, 0, 0}, {40, 1, 40});
  slope->transform().SetRotation(Quaternion::Euler(0, 0, 30));
  PhysicMaterial ice{0.0f, 0.0f, 0.0f, PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Average};
  PhysicMaterial rubber{1.0f, 1.0f, 0.0f, PhysicMaterialCombine::Maximum, PhysicMaterialCombine::Average};
  Vector3 up = slope->transform().up();
  GameObject* slippery = Box(up * 1.0f + Vector3(0, 0, -3), Vector3::one(), true);
  GameObject* rough = Box(up * 1.0f + Vector3(0, 0, 3), Vector3::one(), true);
  slippery->transform().SetRotation(slope->transform().rotation());
  rough->transform().SetRotation(slope->transform().rotation());
  slippery->GetComponent<Collider>()->SetMaterial(ice);
  rough->GetComponent<Collider>()->SetMaterial(rubber);
  Vector3 roughStart = rough->transform().position(), slipperyStart = slippery->transform().position();
  Steps(50);
  EXPECT_LT((rough->transform().position() - roughStart).magnitude(), 0.05f);
  EXPECT_GT((slippery->transform().position() - slipperyStart).magnitude(), 1.0f);

  // A ball of full bounciness on a floor of full bounciness comes back up.
  PhysicMaterial bouncy{0.6f, 0.6f, 1.0f, PhysicMaterialCombine::Average, PhysicMaterialCombine::Maximum};
  GameObject* floor = Box({100, -0.5f, 0}, {10, 1, 10});
  floor->GetComponent<Collider>()->SetMaterial(bouncy);
  GameObject* ball = Ball({100, 3, 0}, 0.5f, true);
  ball->GetComponent<Collider>()->SetMaterial(bouncy);
  float highest = 0.0f;
  bool landed = false;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    float y = ball->transform().position().y;
    if (y < 0.6f) landed = true;
    if (landed) highest = std::max(highest, y);
  }
  EXPECT_TRUE(landed);
  EXPECT_GT(highest, 2.0f);
}

// Friction holds a contact every way along its surface, not only the way it
// already slides: a board leaning on a wall stands, however the two are
// turned. (Each contact once held only along its own sliding, or along one
// fixed direction when still; the wall's push on the board's foot is across
// that, so leaning boards and heaps of debris crept at a tenth of a metre a
// second and never slept.)
TEST_F(BodyTest, ABoardLeaningOnAWallStandsAndSleeps) {
  Floor();
  for (const float turn : {0.0f, 35.0f, 90.0f}) {
    GameObject* rig = GameObject::Create("Rig");
    GameObject* board = GameObject::CreateChild("Board", *rig);
    auto* shape = board->AddComponent<BoxCollider>();
    shape->SetSize({0.2f, 3.0f, 1.0f});
    board->transform().SetLocalRotation(Quaternion::Euler(0, 0, 20));
    board->transform().SetLocalPosition({0, 0.001f - shape->bounds().min().y, 0});
    // The wall stands against the board's top, on the side it leans to.
    const Bounds lean = shape->bounds();
    const bool right = lean.max().x > -lean.min().x;
    GameObject* wall = GameObject::CreateChild("Wall", *rig);
    wall->AddComponent<BoxCollider>()->SetSize({1, 4, 2});
    wall->transform().SetLocalPosition({right ? lean.max().x + 0.5f : lean.min().x - 0.5f, 2, 0});
    rig->transform().SetPositionAndRotation({10.0f * turn / 35.0f - 10.0f, 0, 0}, Quaternion::Euler(0, turn, 0));
    auto* rb = board->AddComponent<Rigidbody>();
    Steps(25);
    const Vector3 start = board->transform().position();
    Steps(250);
    EXPECT_LT((board->transform().position() - start).magnitude(), 0.005f) << turn;
    EXPECT_TRUE(rb->IsSleeping()) << turn;
  }
}

// A hull collides at its mesh's faces, not a collision margin outside them:
// it rests on the floor, and two hulls whose faces lie flush (the halves of
// a cut) start touching, not sunk into each other and pushed apart.
TEST_F(BodyTest, HullsCollideAtTheirFacesSoFlushHullsStayPut) {
  Floor();
  std::vector<GameObject*> cubes;
  for (const float x : {0.0f, 1.0f}) {
    GameObject* g = GameObject::Create("Cube");
    g->transform().SetPosition({x, 0.5f, 0});
    auto* hull = g->AddComponent<MeshCollider>();
    hull->SetPrimitive(PrimitiveType::Cube);
    hull->SetConvex(true);
    g->AddComponent<Rigidbody>();
    cubes.push_back(g);
  }
  Steps(50);
  for (GameObject* g : cubes) {
    EXPECT_NEAR(g->transform().position().y, 0.5f, 0.003f);
    EXPECT_NEAR(std::fabs(g->transform().position().x - 0.5f), 0.5f, 0.003f) << "pushed apart";
  }
}

TEST_F(BodyTest, MeshesCollideAsSurfacesOrAsHulls) {
  // A floor of two triangles facing up, and a tetrahedron body dropped on it.
  GameObject* floor = GameObject::Create("MeshFloor");
  floor->AddComponent<MeshCollider>()->SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 1}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-5f);
  EXPECT_EQ(hit.triangleIndex, 0);
  EXPECT_FALSE(Physics::Raycast({1, -5, 1}, Vector3::up(), hit));  // its back

  GameObject* rock = GameObject::Create("Rock");
  rock->transform().SetPosition({0, 2, 0});
  auto* hull = rock->AddComponent<MeshCollider>();
  hull->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
  hull->SetConvex(true);
  rock->AddComponent<Rigidbody>();
  Steps(150);
  EXPECT_NEAR(rock->GetComponent<Collider>()->bounds().min().y, 0.0f, 0.03f);
  EXPECT_TRUE(log->entries().empty());

  // A surface on a moving body collides as its hull and says so.
  GameObject* slab = GameObject::Create("Slab");
  slab->transform().SetPosition({3, 3, 3});
  slab->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                              {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
  slab->AddComponent<Rigidbody>();
  Steps(150);
  EXPECT_NEAR(slab->GetComponent<Collider>()->bounds().min().y, 0.0f, 0.03f);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "convex hull"));
}

// Ways the support of a resting body can change under it. Each leaves the
// ball's resting place lower than y = 0.5 (or removes its support).
struct SupportCase {
  const char* name;
  void (*change)(GameObject& shelf);
  float below;  // the ball ends under this height
};
void PrintTo(const SupportCase& c, std::ostream* os) { *os << c.name; }

class SupportTest : public PhysicsTest, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(SupportTest, ABodyAtRestWakesWhenItsSupportChanges) {
  // A wide floor far below, a shelf whose top is at y = 0 and a ball on it.
  Box({0, -10.5f, 0}, {40, 1, 40}, false, "Floor");
  GameObject* shelf = Box({0, -0.5f, 0}, {4, 1, 4}, false, "Shelf");
  GameObject* ball = Ball({0, 0.5f, 0}, 0.5f, true);
  auto* rb = ball->GetComponent<Rigidbody>();
  Steps(300);
  ASSERT_TRUE(rb->IsSleeping());
  ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
  GetParam().change(*shelf);
  Steps(60);
  EXPECT_LT(ball->transform().position().y, GetParam().below);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SupportTest,
    ::testing::Values(
        SupportCase{"Destroyed", [](GameObject& s) { Object::Destroy(&s); }, 0.0f},
        SupportCase{"ColliderDestroyed", [](GameObject& s) { Object::Destroy(s.GetComponent<Collider>()); }, 0.0f},
        SupportCase{"Disabled", [](GameObject& s) { s.GetComponent<Collider>()->SetEnabled(false); }, 0.0f},
        SupportCase{"Deactivated", [](GameObject& s) { s.SetActive(false); }, 0.0f},
        SupportCase{"Moved",
                    [](GameObject& s) {
                      s.transform().SetPosition({0, -3, 0});
                    },
                    -1.0f},
        SupportCase{"MovedAside",
                    [](GameObject& s) {
                      s.transform().SetPosition({10, -0.5f, 0});
                    },
                    0.0f},
        SupportCase{"Resized",
                    [](GameObject& s) {
                      s.GetComponent<BoxCollider>()->SetSize({4, 0.2f, 4});
                    },
                    0.2f}),
    [](const ::testing::TestParamInfo<SupportCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ABodyAtRestWakesWhenTheHeightFieldUnderItChanges) {
  HeightFieldCollider* hf = Terrain(5, {8, 4, 8}, [](int, int) { return 0.5f; });
  GameObject* ball = Ball({4, 2.5f, 4}, 0.5f, true);
  auto* rb = ball->GetComponent<Rigidbody>();
  Steps(300);
  ASSERT_TRUE(rb->IsSleeping());
  std::vector<float> lower(25, 0.25f);
  hf->SetHeights(5, 5, lower);  // the ground drops from 2 to 1
  Steps(60);
  EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.05f);
}

// A city places its buildings one at a time, each flushed into Bullet by a
// query or a Sleep. Every departure from Bullet's world walks all the pairs it
// keeps, so a placement (or a same-size terrain refresh) that left and joined
// again would make a city cost quadratic time; a removal walks a fixed number
// of times, whatever the number of bodies.
TEST_F(PhysicsTest, PlacingBodiesOneByOneNeverWalksBulletsPairs) {
  HeightFieldCollider* ground = Terrain(9, {64, 4, 64}, [](int, int) { return 0.0f; });
  PhysicsWorld& physics = PhysicsWorld::Of();
  Physics::SyncTransforms();
  std::vector<GameObject*> made;
  for (int count : {16, 48}) {
    const uint64_t start = physics.pairScanCount();
    for (int i = static_cast<int>(made.size()); i < count; ++i) {
      GameObject* g = GameObject::Create("Building");
      g->transform().SetPosition(
          {static_cast<float>(i % 8) * 8.0f + 4.0f, 0.5f, static_cast<float>(i / 8) * 8.0f + 4.0f});
      // Both orders: the body before its collider and after it.
      if (i % 2) g->AddComponent<Rigidbody>();
      g->AddComponent<BoxCollider>();
      if (i % 2 == 0) g->AddComponent<Rigidbody>();
      g->GetComponent<Rigidbody>()->Sleep();
      ASSERT_TRUE(g->GetComponent<Rigidbody>()->IsSleeping());
      ground->SetSize(ground->size());  // the same size is no change
      made.push_back(g);
    }
    EXPECT_EQ(physics.pairScanCount(), start) << count << " bodies";
  }
  const uint64_t start = physics.pairScanCount();
  for (GameObject* g : made) Object::DestroyImmediate(g);
  Physics::SyncTransforms();
  EXPECT_EQ(physics.pairScanCount() - start, 2u * made.size());
}

// A piece of a shattered mesh keeps its original's frame: its hull lies far
// from the object's origin. Its mass sits in the hull, so a heap of such
// pieces on the ground settles and sleeps.
TEST_F(PhysicsTest, PiecesWhoseHullsLieOffTheirOriginSettleAndSleep) {
  Floor();
  std::vector<Rigidbody*> pieces;
  for (int i = 0; i < 6; ++i) {
    GameObject* g = GameObject::Create("Piece");
    g->transform().SetPosition({0, 0, 0});  // the original's pivot, on the ground
    const Vector3 lo(-2.0f + 0.7f * static_cast<float>(i), 0.3f + 0.35f * static_cast<float>(i % 3), -0.3f);
    std::vector<Vector3> v;
    for (int k = 0; k < 8; ++k)
      v.push_back(lo + Vector3(k & 1 ? 0.6f : 0.0f, k & 2 ? 0.3f : 0.0f, k & 4 ? 0.6f : 0.0f));
    auto* mc = g->AddComponent<MeshCollider>();
    mc->SetMesh(std::move(v), {0, 1, 2});
    mc->SetConvex(true);
    pieces.push_back(g->AddComponent<Rigidbody>());
  }
  EXPECT_NEAR(pieces[0]->worldCenterOfMass().x, -1.7f, 1e-4f) << "the mass sits in the hull";
  Steps(500);
  for (Rigidbody* rb : pieces) {
    EXPECT_TRUE(rb->IsSleeping()) << rb->worldCenterOfMass().x;
    EXPECT_GT(rb->worldCenterOfMass().y, 0.0f);
  }
}

// A free body of several shapes, clear of a height field, stays where it
// stands (a launch pad's rocket once seemed to drift: it stood in the ground).
TEST_F(PhysicsTest, AFreeCompoundBodyClearOfAHeightFieldStaysWhereItStands) {
  Terrain(9, {16, 4, 16}, [](int, int) { return 0.25f; }, {-8, 0, -8});  // the ground at y = 1
  GameObject* rocket = GameObject::Create("Rocket");
  rocket->transform().SetPosition({3, 1, 3});
  auto* rb = rocket->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  for (int i = 0; i < 3; ++i) {
    GameObject* part = GameObject::CreateChild("Part", *rocket);
    part->transform().SetLocalPosition({0, 1.5f + 3.0f * static_cast<float>(i), 0});
    part->AddComponent<CapsuleCollider>()->SetHeight(1.0f + static_cast<float>(i));
  }
  const Vector3 start = rocket->transform().position();
  const Quaternion turn = rocket->transform().rotation();
  Steps(250);
  EXPECT_LT((rocket->transform().position() - start).magnitude(), 1e-4f);
  EXPECT_LT(Quaternion::Angle(turn, rocket->transform().rotation()), 0.01f);
}

// A hull wholly under flat ground (a body rising out of it) is not thrown up
// through it: the ground holds only what reaches its surface.
TEST_F(PhysicsTest, AHullWhollyUnderFlatGroundIsNotPushedUp) {
  Terrain(9, {16, 4, 16}, [](int, int) { return 0.75f; }, {-8, 0, -8});  // the ground at y = 3
  GameObject* g = GameObject::Create("Buried");
  g->transform().SetPosition({0.3f, 1.5f, 0.4f});
  auto* mc = g->AddComponent<MeshCollider>();
  mc->SetPrimitive(PrimitiveType::Cube);
  mc->SetConvex(true);
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Steps(60);
  EXPECT_LT((g->transform().position() - Vector3(0.3f, 1.5f, 0.4f)).magnitude(), 1e-4f);
}

// Hulls touch at points, but a real piece rests on a patch, which resists
// turning: a rocker (a half cylinder, round side down) let go tilted rocks a
// while and comes to rest, as debris in a heap must (pieces held at two
// points swung about the line through them for good).
TEST_F(PhysicsTest, AHullRockingOnTheFloorComesToRestAndSleeps) {
  Floor();
  std::vector<Vector3> v;
  for (int k = 0; k <= 16; ++k) {
    const float a = Mathf::PI * static_cast<float>(k) / 16.0f;
    for (const float z : {-0.5f, 0.5f}) v.push_back({0.5f * std::cos(a), -0.5f * std::sin(a), z});
  }
  GameObject* g = GameObject::Create("Rocker");
  g->transform().SetPositionAndRotation({0, 0.5f, 0}, Quaternion::Euler(0, 0, 30));
  auto* mc = g->AddComponent<MeshCollider>();
  mc->SetMesh(std::move(v), {0, 1, 2});
  mc->SetConvex(true);
  auto* rb = g->AddComponent<Rigidbody>();
  Steps(250);
  EXPECT_TRUE(rb->IsSleeping());
}

// A hull on uneven ground (a ridge, a valley, a slope, a crest under the
// middle of its face) comes to rest on the surface and sleeps: none of its
// corners sinks into the ground and no vertex of the ground stands inside it.
struct UnevenGround {
  const char* name;
  float (*height)(int x, int z);  // normalised, 9 x 9 vertices 2 m apart
  Vector3 start;
  friend void PrintTo(const UnevenGround& g, std::ostream* os) { *os << g.name; }
};

class UnevenGroundTest : public PhysicsTest, public ::testing::WithParamInterface<UnevenGround> {};

TEST_P(UnevenGroundTest, AHullRestsOnTheSurfaceAndSleeps) {
  const UnevenGround& ground = GetParam();
  HeightFieldCollider* hf = Terrain(9, {16, 4, 16}, ground.height, {-8, 0, -8});
  GameObject* g = GameObject::Create("Piece");
  g->transform().SetPosition(ground.start);
  g->transform().SetRotation(Quaternion::Euler(0, 20, 0));
  const Vector3 size(2.6f, 0.5f, 2.2f), lo = size * -0.5f;
  std::vector<Vector3> corners;
  for (int k = 0; k < 8; ++k)
    corners.push_back(lo + Vector3(k & 1 ? size.x : 0.0f, k & 2 ? size.y : 0.0f, k & 4 ? size.z : 0.0f));
  auto* mc = g->AddComponent<MeshCollider>();
  mc->SetMesh(corners, {0, 1, 2});
  mc->SetConvex(true);
  auto* rb = g->AddComponent<Rigidbody>();
  Steps(400);
  EXPECT_TRUE(rb->IsSleeping()) << ground.name;
  float lowestGap = Mathf::Infinity;
  for (const Vector3& c : corners) {
    const Vector3 p = g->transform().TransformPoint(c);
    float h = 0.0f;
    ASSERT_TRUE(hf->TrySampleHeight(p, h)) << ground.name;
    EXPECT_GT(p.y - h, -0.03f) << ground.name << ": a corner sank into the ground";
    lowestGap = std::min(lowestGap, p.y - h);
  }
  for (int z = 0; z < 9; ++z)
    for (int x = 0; x < 9; ++x) {
      const Vector3 v(-8.0f + 2.0f * static_cast<float>(x), 4.0f * ground.height(x, z),
                      -8.0f + 2.0f * static_cast<float>(z));
      const Vector3 local = g->transform().InverseTransformPoint(v);
      const Vector3 inside = Vector3::Scale(size, Vector3(0.5f, 0.5f, 0.5f)) - Vector3(0.03f, 0.03f, 0.03f);
      EXPECT_FALSE(std::fabs(local.x) < inside.x && std::fabs(local.y) < inside.y && std::fabs(local.z) < inside.z)
          << ground.name << ": the ground at (" << x << ", " << z << ") stands inside the piece";
    }
  // It rests on the ground rather than on air: its lowest corner touches,
  // unless it lies across a crest or ridge, held by the ground's vertices.
  EXPECT_LT(lowestGap, 0.45f) << ground.name;
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, UnevenGroundTest,
    ::testing::Values(
        UnevenGround{"ridge",
                     [](int x, int) { return 0.5f - 0.025f * static_cast<float>(std::abs(x - 4)); },
                     {0.3f, 3.0f, 0.4f}},
        UnevenGround{"valley",
                     [](int x, int) { return 0.3f + 0.025f * static_cast<float>(std::abs(x - 4)); },
                     {0.3f, 2.5f, 0.4f}},
        UnevenGround{"slope", [](int x, int) { return 0.2f + 0.01f * static_cast<float>(x); }, {0.3f, 2.0f, 0.4f}},
        UnevenGround{"crest", [](int x, int z) { return x == 4 && z == 4 ? 0.55f : 0.5f; }, {0.1f, 3.0f, -0.1f}}),
    [](const ::testing::TestParamInfo<UnevenGround>& info) { return std::string(info.param.name); });
