#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SpringJoint.h"

using JointTest = PhysicsTest;

TEST_F(JointTest, FixedJointHoldsUntilItsBreakForceIsPassed) {
  GameObject* lamp = Box({0, 5, 0}, Vector3::one(), true, "lamp");
  auto* joint = lamp->AddComponent<FixedJoint>();
  joint->SetAnchor({0, 0.5f, 0});
  joint->SetBreakForce(15.0f);  // the lamp weighs 9.81
  float brokeWith = 0.0f;
  joint->OnBreak.Add([&](float force) { brokeWith = force; });
  Steps(50);
  EXPECT_NEAR(lamp->transform().position().y, 5.0f, 0.01f);
  EXPECT_NEAR(joint->currentForce().magnitude(), 9.81f, 0.5f);

  auto* push = lamp->AddComponent<ConstantForce>();
  push->force = {0, -10, 0};
  Steps(2);
  EXPECT_GT(brokeWith, 15.0f);
  EXPECT_EQ(lamp->GetComponent<FixedJoint>(), nullptr);  // destroyed with the break
  Steps(30);
  EXPECT_LT(lamp->transform().position().y, 3.0f);
}

TEST_F(JointTest, FixedJointTiesTwoBodiesThatDoNotCollide) {
  GameObject* a = Box({0, 5, 0}, Vector3::one(), true);
  GameObject* b = Box({0, 5.9f, 0}, Vector3::one(), true);  // overlapping: would fly apart if they collided
  a->GetComponent<Rigidbody>()->SetUseGravity(false);
  b->GetComponent<Rigidbody>()->SetUseGravity(false);
  a->AddComponent<FixedJoint>()->SetConnectedBody(b->GetComponent<Rigidbody>());
  b->GetComponent<Rigidbody>()->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  Steps(50);
  Vector3 d = b->transform().position() - a->transform().position();
  EXPECT_NEAR((d - Vector3(0, 0.9f, 0)).magnitude(), 0.0f, 0.02f);
  EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity().y, 1.5f, 0.05f);  // shares the push
}

TEST_F(JointTest, HingeTurnsAboutItsAxisWithinItsLimits) {
  // A door 2 wide hinged to the world at its left edge, about world up.
  GameObject* door = Box({1, 0, 0}, {2, 2, 0.1f}, true, "door");
  auto* rb = door->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* hinge = door->AddComponent<HingeJoint>();
  hinge->SetAnchor({-1, 0, 0});
  hinge->SetAxis(Vector3::up());
  hinge->SetUseLimits(true);
  hinge->SetLimits({-30, 45});
  Steps(1);
  EXPECT_NEAR(hinge->angle(), 0.0f, 0.1f);

  // A positive turn about +Y (AngleAxis sense) swings the free edge from +X
  // towards -Z, and reads as a positive angle.
  rb->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
  Steps(5);
  EXPECT_GT(hinge->angle(), 1.0f);
  EXPECT_GT(hinge->velocity(), 0.0f);
  EXPECT_LT(door->transform().position().z, 0.0f);
  Steps(100);
  EXPECT_NEAR(hinge->angle(), 45.0f, 3.0f);
  EXPECT_NEAR((rb->transform().TransformPoint({-1, 0, 0}) - Vector3::zero()).magnitude(), 0.0f, 0.02f);

  // A motor drives it back the other way at its target speed, up to the
  // other limit.
  hinge->SetUseMotor(true);
  hinge->SetMotor({-60, 100});
  Steps(10);
  EXPECT_NEAR(hinge->velocity(), -60.0f, 3.0f);
  Steps(150);
  EXPECT_NEAR(hinge->angle(), -30.0f, 3.0f);
}

TEST_F(JointTest, SpringHangsABodyBelowItsAnchorByWeightOverStiffnessAndLetsItTurn) {
  GameObject* weight = Ball({0, 5, 0}, 0.5f, true, "weight");
  auto* rb = weight->GetComponent<Rigidbody>();
  auto* spring = weight->AddComponent<SpringJoint>();
  spring->SetSpring(100.0f);
  spring->SetDamper(5.0f);
  Steps(300);
  // Rest length 0 at the starting pose: it sinks by m g / k = 9.81 / 100.
  EXPECT_NEAR(weight->transform().position().y, 5.0f - 0.0981f, 0.01f);
  EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.01f);

  // Free to turn about the anchor, and pulled back after a push sideways.
  rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
  rb->AddForce({2, 0, 0}, ForceMode::VelocityChange);
  Steps(5);
  EXPECT_GT(std::fabs(rb->angularVelocity().y), 1.0f);
  EXPECT_GT(weight->transform().position().x, 0.05f);
  Steps(400);
  EXPECT_NEAR(weight->transform().position().x, 0.0f, 0.02f);
}

TEST_F(JointTest, SpringTiesTwoBodiesAtTheirStartingDistance) {
  GameObject* post = Box({0, 2, 0}, Vector3::one(), true, "post");
  post->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* fish = Ball({0, 2, 2}, 0.5f, true, "fish");
  auto* spring = fish->AddComponent<SpringJoint>();
  spring->SetAnchor({0, 0, -1});
  spring->SetSpring(100.0f);
  spring->SetDamper(5.0f);
  spring->SetConnectedBody(post->GetComponent<Rigidbody>());
  fish->GetComponent<Rigidbody>()->SetUseGravity(false);
  fish->GetComponent<Rigidbody>()->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  Steps(400);
  EXPECT_NEAR(fish->transform().position().z, 2.0f, 0.02f);
  EXPECT_NEAR(spring->connectedAnchor().z, 1.0f, 1e-4f);
}

TEST_F(JointTest, ConstantForcePushesEveryStepWhileEnabled) {
  GameObject* rocket = Box({0, 0, 0}, Vector3::one(), true);
  auto* rb = rocket->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetMass(2.0f);
  rocket->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  auto* thrust = rocket->AddComponent<ConstantForce>();
  thrust->force = {0, 4, 0};
  thrust->relativeForce = {0, 0, 2};  // local forward is world +X
  Steps(50);                          // one second
  EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
  thrust->SetEnabled(false);
  Steps(10);
  EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-3f);
}
