/*
 * Drives particle systems frame by frame and checks their counts, states, velocities and collision
 * reports. Tests build a system with Make, change its modules, then let frames emit at a rate or
 * call Emit for an exact number. Several stop and clear the system first, so that emission over
 * time cannot add to the count. The frame counts rest on sixty frames making one second of game
 * time.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace {

class ParticleTest : public EngineTest {
 protected:
  // A system made here plays by itself once frames run, without a call to Play, so a test that
  // wants it idle must stop it first.
  ParticleSystem* Make(const char* name, GameObject* parent = nullptr) {
    GameObject* g = parent ? GameObject::CreateChild(name, *parent) : GameObject::Create(name);
    auto* p = g->AddComponent<ParticleSystem>();
    return p;
  }
};

TEST_F(ParticleTest, ANonLoopingSystemEmitsForItsDurationAndLivesOnInItsParticles) {
  ParticleSystem* p = Make("Burst");
  p->main.loop = false;
  p->main.duration = 1.0f;
  p->main.startLifetime = 0.5f;
  p->emission.rateOverTime = 60.0f;
  // Clearing first makes Play start the one-second duration from zero with the settings above.
  p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  p->Play();
  EXPECT_TRUE(p->isPlaying());
  // Half a second at 60 a second gives 30 particles. The oldest is then just reaching its 0.5 s
  // lifetime, hence the tolerance of 2.
  Frames(30);
  EXPECT_NEAR(p->particleCount(), 30, 2);  // half a second of emission
  Frames(31);                              // past the duration
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->IsAlive());
  // 92 frames are about 1.53 s, past the last possible birth at 1.0 s plus the 0.5 s lifetime.
  Frames(31);
  EXPECT_FALSE(p->IsAlive());
  EXPECT_TRUE(p->isStopped());
  EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleTest, StoppingLetsParticlesDieUnlessCleared) {
  ParticleSystem* p = Make("Smoke");
  p->main.startLifetime = 1.0f;
  Frames(20);
  int count = p->particleCount();
  ASSERT_GT(count, 0);
  p->Stop();
  EXPECT_TRUE(p->IsAlive());
  Frame();
  EXPECT_LE(p->particleCount(), count);
  // With the single frame above this makes 62 frames, just over the one-second lifetime, so even
  // the youngest particle has died.
  Frames(61);
  EXPECT_FALSE(p->IsAlive());
  p->Play();
  Frames(5);
  p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticleTest, ChildrenFollowTheirParentAndCountForIsAlive) {
  ParticleSystem* parent = Make("Parent");
  ParticleSystem* child = Make("Child", parent->gameObject());
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(child->isStopped());
  // Without emission the parent has no particles of its own, so after Stop(false) it is dead by
  // itself while the still playing child keeps IsAlive(true) true.
  parent->emission.enabled = false;
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Stop(false);
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive(true));
  parent->Pause();
  EXPECT_TRUE(child->isPaused());
}

TEST_F(ParticleTest, EmitWorksWhateverTheStateAndMultipliersScaleTheirModule) {
  ParticleSystem* p = Make("Sparks");
  p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  p->main.startLifetime.scalar *= 3.0f;  // the constant is the multiplier
  p->main.startSize = MinMaxCurve(1.0f, 2.0f);
  p->main.startSize.scalar *= 2.0f;  // only the upper constant
  p->Emit(50);
  EXPECT_EQ(p->particleCount(), 50);
  // The default lifetime of 5 tripled gives 15. Sizes lie between the untouched lower constant 1
  // and the scaled upper one, 2 x 2 = 4.
  for (const Particle& q : p->particles()) {
    EXPECT_FLOAT_EQ(q.startLifetime, 15.0f);
    EXPECT_GE(q.startSize, 1.0f);
    EXPECT_LE(q.startSize, 4.0f);
  }
  p->main.maxParticles = 60;
  // The cap cuts the request short: with 50 alive and room for 60, 10 of these 50 are born.
  p->Emit(50);
  EXPECT_EQ(p->particleCount(), 60);
}

TEST_F(ParticleTest, SimulationSpeedAndGravityMoveParticles) {
  ParticleSystem* p = Make("Drop");
  p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  // No start speed and no shape leave gravity as the one source of velocity: -9.81 x 2 simulated
  // seconds = -19.62.
  p->main.startSpeed = 0.0f;
  p->main.gravityModifier = 1.0f;
  p->main.simulationSpeed = 2.0f;
  p->main.simulationSpace = ParticleSystemSimulationSpace::World;
  p->shape.enabled = false;
  p->Emit(1);
  Frames(60);  // one second of game time, two of the simulation
  ASSERT_EQ(p->particleCount(), 1);
  EXPECT_NEAR(p->particles()[0].velocity.y, -19.62f, 0.01f);
}

TEST_F(ParticleTest, ParticlesNeverDrawFromTheGamesRandomGenerator) {
  Random::InitState(42);
  float expected = Random::value();
  // Seeding again rewinds the sequence, so one draw by the particles would shift the value
  // compared at the end.
  Random::InitState(42);
  ParticleSystem* p = Make("Noise");
  p->shape.shapeType = ParticleSystemShapeType::Sphere;
  Frames(10);
  p->Emit(20);
  EXPECT_EQ(Random::value(), expected);
}

// Records the collisions the system reports.
class Catcher : public Component, public ParticleCollisionHandler {
 public:
  std::vector<ParticleCollisionEvent> events;
  GameObject* other = nullptr;
  void OnParticleCollision(GameObject& o) override {
    other = &o;
    // The events must be fetched for the object that was hit; setting `other` also ends the
    // waiting loop in the test.
    GetComponent<ParticleSystem>()->GetCollisionEvents(&o, events);
  }
};

TEST_F(ParticleTest, CollisionsWithPlanesBounceAndAreReported) {
  ParticleSystem* p = Make("Spray");
  p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  p->gameObject()->transform().SetPosition({0, 2, 0});
  p->main.simulationSpace = ParticleSystemSimulationSpace::World;
  p->main.startSpeed = 0.0f;
  p->main.gravityModifier = 1.0f;
  p->shape.enabled = false;
  GameObject* floor = GameObject::Create("Floor");
  p->collision.enabled = true;
  p->collision.planes.push_back(floor);
  p->collision.bounce = 0.5f;
  p->collision.sendCollisionMessages = true;
  auto* catcher = p->gameObject()->AddComponent<Catcher>();
  p->Emit(1);
  // A fall of 2 units takes about 0.64 s, some 39 frames, so 60 are enough. Stopping at the first
  // report keeps the particle's state from just after the bounce.
  for (int i = 0; i < 60 && !catcher->other; ++i) Frame();
  ASSERT_EQ(catcher->other, floor);
  ASSERT_EQ(catcher->events.size(), 1u);
  EXPECT_NEAR(catcher->events[0].intersection.y, 0.0f, 1e-4f);
  EXPECT_EQ(catcher->events[0].normal, Vector3(0, 1, 0));
  // The event holds the velocity before the bounce, the particle already the one after it.
  EXPECT_LT(catcher->events[0].velocity.y, 0.0f);
  EXPECT_GT(p->particles()[0].velocity.y, 0.0f);  // bounced
  EXPECT_GE(p->particles()[0].position.y, 0.0f);
}

TEST_F(ParticleTest, AStopActionRunsWhenTheSystemHasPlayedOut) {
  ParticleSystem* p = Make("Once");
  p->main.loop = false;
  p->main.duration = 0.1f;
  p->main.startLifetime = 0.1f;
  p->main.stopAction = ParticleSystemStopAction::Destroy;
  // The handle can still be asked once the object is gone, where a plain pointer would dangle.
  Handle<GameObject> object(p->gameObject());
  Frames(20);
  EXPECT_FALSE(object.IsAlive());
}

}  // namespace

namespace {

TEST_F(ParticleTest, TheMeshShapeEmitsOnTheMeshSurfaceAlongItsFaces) {
  // One triangle in the plane z = 2 (facing -z, clockwise seen from there),
  // scaled by 2 along x.
  auto mesh = std::make_shared<Mesh>();
  const Vector3 corners[] = {{0, 0, 2}, {0, 1, 2}, {1, 0, 2}};
  mesh->SetVertices(corners);
  const int tris[] = {0, 1, 2};
  mesh->SetTriangles(std::span<const int>(tris));
  ParticleSystem* p = Make("Crumbs");
  p->shape.shapeType = ParticleSystemShapeType::Mesh;
  p->shape.mesh = mesh;
  p->shape.scale = {2, 1, 1};
  p->main.startSpeed = 1.0f;
  p->main.startLifetime = 10.0f;
  // Emitted before a frame runs, so the count is exact and the particles still stand where they
  // were born.
  p->Emit(200);
  ASSERT_EQ(p->particleCount(), 200);
  // (0,1,0) x (1,0,0) = (0,0,-1), which scaling along x does not tilt.
  Vector3 normal = Vector3::Cross(corners[1] - corners[0], corners[2] - corners[0]).normalized();
  for (const Particle& q : p->particles()) {
    EXPECT_NEAR(q.position.z, 2.0f, 1e-4f);
    EXPECT_GE(q.position.x, -1e-4f);
    EXPECT_GE(q.position.y, -1e-4f);
    // Halving x undoes the scale: the corner (2, 0) gives 2 / 2 + 0 = 1, right on the slanted
    // edge.
    EXPECT_LE(q.position.x / 2.0f + q.position.y, 1.0f + 1e-4f);  // inside the scaled triangle
    EXPECT_NEAR(Vector3::Dot(q.velocity, normal), 1.0f, 1e-4f);
  }
  // Without a mesh the particles start at the shape's origin.
  ParticleSystem* bare = Make("Bare");
  bare->shape.shapeType = ParticleSystemShapeType::Mesh;
  bare->Emit(3);
  for (const Particle& q : bare->particles()) EXPECT_EQ(q.position, Vector3::zero());
}

}  // namespace
