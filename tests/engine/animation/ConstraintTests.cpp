// The aim constraint: its weight blends the object's rotation from rest
// toward the source, in the late step of each frame.
#include <gtest/gtest.h>

#include "engine/animation/AimConstraint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "support/EngineFixture.h"

TEST_F(EngineTest, AnAimConstraintTurnsTowardItsSourceByItsWeight) {
  struct Case {
    float weight;
    float yaw;  // expected, degrees: the source stands along +X (yaw 90)
  };
  for (Case c : {Case{0.0f, 0.0f}, Case{0.5f, 45.0f}, Case{1.0f, 90.0f}, Case{2.0f, 90.0f}, Case{-1.0f, 0.0f}}) {
    GameObject* source = GameObject::Create("Source");
    source->transform().SetPosition({10, 0, 0});
    GameObject* g = GameObject::Create("Aimed");
    auto* aim = g->AddComponent<AimConstraint>();
    aim->source = source;
    aim->SetWeight(c.weight);
    Frames(3);  // the same pose every frame, not a creep toward the source
    EXPECT_NEAR(g->transform().eulerAngles().y, c.yaw, 0.01f) << c.weight;
    EXPECT_GE(aim->weight(), 0.0f);
    EXPECT_LE(aim->weight(), 1.0f);
    Object::Destroy(g);
    Object::Destroy(source);
    Frame();
  }
}

TEST_F(EngineTest, AnAimConstraintWithoutSourceOrDistanceLeavesTheRotation) {
  GameObject* g = GameObject::Create("Aimed");
  g->transform().SetEulerAngles({0, 30, 0});
  auto* aim = g->AddComponent<AimConstraint>();
  Frame();
  EXPECT_NEAR(g->transform().eulerAngles().y, 30.0f, 1e-3f);
  aim->source = g;  // the source on itself: no direction to aim at
  Frame();
  EXPECT_NEAR(g->transform().eulerAngles().y, 30.0f, 1e-3f);
}
