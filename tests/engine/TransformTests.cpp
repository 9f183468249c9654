#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    parent = GameObject::Create("Parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    child = GameObject::Create("Child");
    child->transform().SetLocalPosition({0, 0, 1});
  }
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
};

}  // namespace

TEST_F(TransformTest, WorldPoseComposesParentRotationAndScale) {
  child->transform().SetParent(&parent->transform(), false);
  // Local +Z under a parent turned 90 degrees about Y points along +X, twice as far.
  ExpectNear(child->transform().position(), {12, 0, 0});
  ExpectNear(child->transform().forward(), {1, 0, 0});
  ExpectNear(child->transform().lossyScale(), {2, 2, 2});
  ExpectNear(child->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsEitherTheWorldOrTheLocalPose) {
  child->transform().SetParent(&parent->transform(), true);
  ExpectNear(child->transform().position(), {0, 0, 1});
  ExpectNear(child->transform().localPosition(), {-0.5f, 0, -5});
  child->transform().SetParent(nullptr, false);
  ExpectNear(child->transform().position(), {-0.5f, 0, -5});
}

TEST_F(TransformTest, WorldWritesUnderAParentLandWhereAsked) {
  child->transform().SetParent(&parent->transform(), false);
  child->transform().SetPosition({3, 4, 5});
  ExpectNear(child->transform().position(), {3, 4, 5});
  Quaternion r = Quaternion::Euler(10, 20, 30);
  child->transform().SetRotation(r);
  EXPECT_LT(Quaternion::Angle(child->transform().rotation(), r), 0.01f);
  parent->transform().SetLocalPosition({0, 0, 0});  // moving the parent moves the child
  ExpectNear(child->transform().position(), {-7, 4, 5});
}

TEST_F(TransformTest, HierarchyQueriesAndCycles) {
  child->transform().SetParent(&parent->transform());
  GameObject* grandchild = GameObject::CreateChild("Leaf", *child);
  EXPECT_EQ(parent->transform().Find("Child/Leaf"), &grandchild->transform());
  EXPECT_EQ(parent->transform().Find("Missing"), nullptr);
  EXPECT_TRUE(grandchild->transform().IsChildOf(parent->transform()));
  EXPECT_EQ(&grandchild->transform().root(), &parent->transform());
  parent->transform().SetParent(&grandchild->transform());  // refused: would make a loop
  EXPECT_EQ(parent->transform().parent(), nullptr);
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesTheObject) {
  struct Probe : Component {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  auto* probe = child->AddComponent<Probe>();
  parent->SetActive(false);
  child->transform().SetParent(&parent->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(probe->disables, 1);
  child->transform().SetParent(nullptr);
  EXPECT_EQ(probe->enables, 2);
}
