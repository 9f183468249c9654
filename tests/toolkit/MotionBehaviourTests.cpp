// Motion and physics behaviours.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"
#include "toolkit/behaviours/LookAtTransform.h"
#include "toolkit/behaviours/PhysicsBehaviours.h"
#include "toolkit/behaviours/ResetRotation.h"
#include "toolkit/behaviours/Rotator.h"

// Runs movement components for a number of physics steps or frames and compares the resulting
// velocity, position or rotation with values worked out by hand. Body supplies a rigidbody that
// nothing else slows or pulls, and Step advances a frame by exactly one fixed time step. Most
// components are set up after being added, so their fields have to be written before the first
// frame runs.
class MotionTest : public EngineTest {
 protected:
  Rigidbody* Body(const char* name, Vector3 velocity) {
    GameObject* g = GameObject::Create(name);
    auto* rb = g->AddComponent<Rigidbody>();
    // Gravity and drag would change the velocity during the step and hide what the tested
    // component did.
    rb->SetUseGravity(false);
    rb->SetDrag(0.0f);
    rb->SetVelocity(velocity);
    return rb;
  }
  void Step() { Frame(Time::fixedDeltaTime()); }
};

TEST_F(MotionTest, TheLimiterCutsOnlyAboveTheLimitAndKeepsTheDirection) {
  struct Case {
    Vector3 velocity;
    Vector3 expected;
  };
  // Speed 5 equals the limit and passes. (6, 0, 8) has speed 10 and is halved. The zero vector has
  // no direction to keep and must not turn into a division by zero.
  const Case cases[] = {{{3, 0, 4}, {3, 0, 4}}, {{6, 0, 8}, {3, 0, 4}}, {{0, 0, 0}, {0, 0, 0}}};
  std::vector<Rigidbody*> bodies;
  for (const Case& c : cases) {
    bodies.push_back(Body("Limited", c.velocity));
    bodies.back()->gameObject()->AddComponent<VelocityLimiter>()->maxSpeed = 5.0f;
  }
  Step();
  for (size_t i = 0; i < bodies.size(); ++i) {
    Vector3 v = bodies[i]->velocity();
    EXPECT_NEAR(v.x, cases[i].expected.x, 1e-4f) << i;
    EXPECT_NEAR(v.z, cases[i].expected.z, 1e-4f) << i;
  }
}

TEST_F(MotionTest, KinematicMotionWithZeroVelocitiesTouchesNothing) {
  GameObject* g = GameObject::Create("Mover");
  auto* k = g->AddComponent<KinematicRigidbodyPhysics>();
  // The component moves the transform itself here; the object has no rigidbody.
  k->useRigidbody = false;
  g->transform().SetPosition({1, 2, 3});
  Step();
  EXPECT_EQ(g->transform().position(), Vector3(1, 2, 3));
  k->angularVelocity = {0, 90, 0};
  Frames(50, Time::fixedDeltaTime());  // one second of steps: a quarter turn, no move
  EXPECT_EQ(g->transform().position(), Vector3(1, 2, 3));
  // Two degrees is just over one step's turn of 90 / 50 = 1.8, so one step more or less is
  // tolerated. The 0.05 below does the same for a move of 0.04 per step.
  EXPECT_NEAR(Quaternion::Angle(g->transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 2.0f);
  k->velocity = {2, 0, 0};
  Frames(50, Time::fixedDeltaTime());
  // The object has turned and keeps turning, yet x grows by the full 2, so the velocity is applied
  // along world axes.
  EXPECT_NEAR(g->transform().position().x, 3.0f, 0.05f);
}

TEST_F(MotionTest, TheInitializerLeavesKinematicBodiesAndZeroVelocitiesAlone) {
  Rigidbody* kinematic = Body("Kinematic", {1, 0, 0});
  kinematic->SetIsKinematic(true);
  kinematic->gameObject()->AddComponent<RigidbodyInitializer>()->velocity = {5, 0, 0};
  Rigidbody* moving = Body("Moving", {1, 0, 0});
  moving->gameObject()->AddComponent<RigidbodyInitializer>()->angularVelocity = {0, 2, 0};
  // A frame of no length lets the initializer act without time in which angular drag could slow
  // the spin.
  Frame(0.0f);
  EXPECT_EQ(moving->velocity(), Vector3(1, 0, 0));  // a zero velocity is left out
  EXPECT_NEAR(moving->angularVelocity().y, 2.0f, 1e-5f);
}

TEST_F(MotionTest, ConfigureWaitsForABodyAddedLater) {
  GameObject* g = GameObject::Create("Late");
  auto* c = g->AddComponent<ConfigureRigidbody>();
  c->drag = 0.5f;
  c->angularDrag = 2.0f;
  // These frames pass without a body. The component has to keep looking, since the body added next
  // gets its settings within one frame.
  Frames(3);
  auto* rb = g->AddComponent<Rigidbody>();
  Frame();
  EXPECT_EQ(rb->drag(), 0.5f);
  EXPECT_EQ(rb->angularDrag(), 2.0f);
}

TEST_F(MotionTest, LookAtTurnsAtStartAndInTheLateStepAndInvertIsForTheEditor) {
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition({10, 0, 0});
  GameObject* g = GameObject::Create("Looker");
  auto* look = g->AddComponent<LookAtTransform>();
  look->target = target;
  look->updateMode = static_cast<LookAtTransform::UpdateMode>(9);  // AtStart | EachLateFrame
  look->invert = true;
  Frame();
  // Invert is on, yet the object faces the target: outside the editor check the setting has no
  // effect.
  EXPECT_NEAR((g->transform().forward() - Vector3(1, 0, 0)).magnitude(), 0.0f, 1e-5f);
  target->transform().SetPosition({0, 0, 10});
  Frame();
  EXPECT_NEAR((g->transform().forward() - Vector3(0, 0, 1)).magnitude(), 0.0f, 1e-5f);
  // The editor's check looks away when asked to, and only with its flag.
  look->Validate();
  EXPECT_NEAR((g->transform().forward() - Vector3(0, 0, 1)).magnitude(), 0.0f, 1e-5f);
  look->updateMode = LookAtTransform::UpdateMode::OnEditorValidate;
  look->Validate();
  EXPECT_NEAR((g->transform().forward() - Vector3(0, 0, -1)).magnitude(), 0.0f, 1e-5f);
}

TEST_F(MotionTest, TheRotatorTurnsOnGameTimeAboutOncePerFrame) {
  auto* r = GameObject::Create("Spinner")->AddComponent<Rotator>();
  r->y = 1.0f;
  Time::SetTimeScale(0.0f);
  Frames(30);
  EXPECT_NEAR(r->transform().localEulerAngles().y, 1.0f, 1e-3f);  // only the call made at once
  Time::SetTimeScale(1.0f);
  Frames(60);  // calls due at 0.0167 s steps: one in each of these frames
  EXPECT_NEAR(r->transform().localEulerAngles().y, 60.0f, 1e-2f);
  // Disabling has to stop the repeated calls too, or the angle would keep growing in the next ten
  // frames.
  r->SetEnabled(false);
  Frames(10);
  EXPECT_NEAR(r->transform().localEulerAngles().y, 60.0f, 1e-2f);
}

TEST_F(MotionTest, ResetRotationRestoresItsStartEachPhysicsStep) {
  GameObject* g = GameObject::Create("Shaken");
  g->transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
  g->AddComponent<ResetRotation>();
  // The first step gives the component the chance to record the 30 degree rotation before the test
  // disturbs it.
  Step();
  g->transform().SetLocalRotation(Quaternion::Euler(10, 0, 0));
  Step();
  EXPECT_NEAR(Quaternion::Angle(g->transform().localRotation(), Quaternion::Euler(0, 30, 0)), 0.0f, 1e-3f);
}
