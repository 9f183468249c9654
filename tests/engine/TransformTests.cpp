/*
 * Checks that transforms combine, convert and cache their poses correctly as a hierarchy changes.
 * The fixture tests at the end of the helpers compare against poses worked out by hand. The two
 * cache tests describe their changes as steps; after each step the helpers recompute the matrices
 * from the local poses and compare them with the cached ones. Those checks write positions
 * themselves, so the poses drift from step to step, and they leave the caches full so that the
 * next change has something stale to expose.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

namespace {

// The tolerance is absolute and applies to each axis; turns go through sines and cosines, so an
// exact match cannot be expected.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The world matrix recomposed from the local poses, touching no cache.
Matrix4x4 UncachedTransformWorld(const Transform& t) {
  // Scale applies first, then rotation, then translation.
  const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  const Transform* p = t.parent();
  // The parent's matrix stands on the left, so a point passes through the local pose first and the
  // root's pose last. The recursion ends at the transform without a parent.
  return p ? UncachedTransformWorld(*p) * local : local;
}

// Exact, unlike `ExpectNear`, since a tolerance could hide a cache left stale by a small change.
// It holds as long as the cached route does the same float operations in the same order as the
// uncached one.
void ExpectSameTransformVector(const Vector3& a, const Vector3& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

// The cached matrices of `t` and its ancestors against uncached ones, bit for
// bit. Reading fills every cache, so the next change finds them full.
void ExpectTransformMatricesUncached(const Transform& t) {
  // Three different non-zero parts, so that a swapped axis or a lost sign shows up.
  const Vector3 probe(1.5f, -2.0f, 3.25f);
  for (const Transform* a = &t; a; a = a->parent()) {
    const Matrix4x4 world = UncachedTransformWorld(*a);
    const Matrix4x4 inverse = world.inverse();
    EXPECT_TRUE(a->localToWorldMatrix() == world);
    EXPECT_TRUE(a->worldToLocalMatrix() == inverse);
    // A point takes the translation into account and a vector does not, so the two calls test
    // different parts of the inverse.
    ExpectSameTransformVector(a->InverseTransformPoint(probe), inverse.MultiplyPoint3x4(probe));
    ExpectSameTransformVector(a->InverseTransformVector(probe), inverse.MultiplyVector(probe));
  }
}

// World-space writes of `t` go through its parent's inverse; checked against
// the uncached one, with the caches read before and after.
void ExpectTransformCachesFresh(Transform& t, const Vector3& target) {
  // Fills the caches before the write. Were they empty, the write could forget to mark them stale
  // and the check after it would still pass.
  ExpectTransformMatricesUncached(t);
  const Transform* p = t.parent();
  // Worked out anew at each call from the parent's current pose. Without a parent, world and local
  // space are the same and the target comes back unchanged.
  const auto expectedLocal = [&](const Vector3& world) {
    return p ? UncachedTransformWorld(*p).inverse().MultiplyPoint3x4(world) : world;
  };
  t.SetPosition(target);
  ExpectSameTransformVector(t.localPosition(), expectedLocal(target));
  ExpectTransformMatricesUncached(t);
  // Shifted by half a unit, so this is a real change and not a repeat of the last write; the
  // rotation is written back as it was read.
  t.SetPositionAndRotation(target + Vector3(0.5f, 0, 0), t.rotation());
  ExpectSameTransformVector(t.localPosition(), expectedLocal(target + Vector3(0.5f, 0, 0)));
  ExpectTransformMatricesUncached(t);
}

// `what` labels failures through the trace. `apply` captures the transforms by reference, so steps
// have to run while those live.
struct TransformHierarchyStep {
  const char* what;
  std::function<void()> apply;
};

// Runs the steps in order and checks every listed transform after each, outer
// ones first so that a check leaves all caches full for the next step.
void RunTransformHierarchySteps(const std::vector<TransformHierarchyStep>& steps,
                                const std::vector<Transform*>& outerFirst) {
  // Fills the caches before the first step, which would otherwise meet empty ones.
  for (Transform* t : outerFirst) ExpectTransformCachesFresh(*t, Vector3::zero());
  float x = 0.0f;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    // Gives each step and transform its own target, so that the writes really move something. In
    // the first step x is 1, and three transforms with k of 0, 1 and 2 go to (1, 2, -1), (2, 1,
    // -1) and (3, 0, -1).
    x += 1.0f;
    float k = 0.0f;
    for (Transform* t : outerFirst) {
      ExpectTransformCachesFresh(*t, Vector3(x + k, 2 * x - k, -x));
      k += 1.0f;
    }
  }
}

class TransformTest : public EngineTest {
 protected:
  // The parent stands at x 10, turned a quarter about Y and twice the size. The child starts as a
  // root one unit along +Z, and the tests attach it themselves, because how it is attached is part
  // of what they check.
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
  // False keeps the local pose. The child's (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0)
  // and moved by 10 to (12, 0, 0).
  child->transform().SetParent(&parent->transform(), false);
  // Local +Z under a parent turned 90 degrees about Y points along +X, twice as far.
  ExpectNear(child->transform().position(), {12, 0, 0});
  // A direction: the parent's scale of 2 does not lengthen it.
  ExpectNear(child->transform().forward(), {1, 0, 0});
  ExpectNear(child->transform().lossyScale(), {2, 2, 2});
  ExpectNear(child->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsEitherTheWorldOrTheLocalPose) {
  child->transform().SetParent(&parent->transform(), true);
  ExpectNear(child->transform().position(), {0, 0, 1});
  // The parent's pose undone on (0, 0, 1): less its position that is (-10, 0, 1), turned back (-1,
  // 0, -10), and halved (-0.5, 0, -5).
  ExpectNear(child->transform().localPosition(), {-0.5f, 0, -5});
  // Detached with the local pose kept, so those same local numbers now count as world position.
  child->transform().SetParent(nullptr, false);
  ExpectNear(child->transform().position(), {-0.5f, 0, -5});
}

TEST_F(TransformTest, WorldWritesUnderAParentLandWhereAsked) {
  child->transform().SetParent(&parent->transform(), false);
  child->transform().SetPosition({3, 4, 5});
  ExpectNear(child->transform().position(), {3, 4, 5});
  Quaternion r = Quaternion::Euler(10, 20, 30);
  // Turning the child in world space leaves the position written before it alone, which the last
  // check relies on.
  child->transform().SetRotation(r);
  EXPECT_LT(Quaternion::Angle(child->transform().rotation(), r), 0.01f);
  // The parent goes from x 10 to 0, so the child goes from 3 to -7 and keeps its other two parts.
  parent->transform().SetLocalPosition({0, 0, 0});  // moving the parent moves the child
  ExpectNear(child->transform().position(), {-7, 4, 5});
}

TEST_F(TransformTest, HierarchyQueriesAndCycles) {
  child->transform().SetParent(&parent->transform());
  GameObject* grandchild = GameObject::CreateChild("Leaf", *child);
  // The path starts below the transform it is asked on, so "Parent" is not part of it.
  EXPECT_EQ(parent->transform().Find("Child/Leaf"), &grandchild->transform());
  EXPECT_EQ(parent->transform().Find("Missing"), nullptr);
  EXPECT_TRUE(grandchild->transform().IsChildOf(parent->transform()));
  EXPECT_EQ(&grandchild->transform().root(), &parent->transform());
  parent->transform().SetParent(&grandchild->transform());  // refused: would make a loop
  EXPECT_EQ(parent->transform().parent(), nullptr);
  // Exactly one error, from the refused loop: the search for "Missing" returned null without
  // logging.
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesTheObject) {
  struct Probe : Component {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  auto* probe = child->AddComponent<Probe>();
  // The child is not attached yet, so this does not reach it; the one disable counted below comes
  // from `SetParent`.
  parent->SetActive(false);
  child->transform().SetParent(&parent->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(probe->disables, 1);
  child->transform().SetParent(nullptr);
  // The first enable came when the probe was added to an active object, the second from leaving
  // the inactive parent.
  EXPECT_EQ(probe->enables, 2);
}

TEST_F(TransformTest, CachedInversesFollowEveryAncestorChange) {
  Transform& grand = GameObject::Create("Grand")->transform();
  Transform& mid = GameObject::CreateChild("Mid", *grand.gameObject())->transform();
  Transform& leaf = GameObject::CreateChild("Leaf", *mid.gameObject())->transform();
  // Uneven on purpose: an uneven scale above a turned child skews its world matrix, which a plain
  // position, rotation and scale cannot describe.
  grand.SetLocalScale(Vector3(2, 1, 0.5f));
  mid.SetLocalPosition(Vector3(0, 3, 0));
  // Goes from the outermost transform inwards and mixes local with world writes, since a change at
  // any of the three levels has to reach the leaf below.
  const std::vector<TransformHierarchyStep> steps = {
      {"grandparent moves", [&] { grand.SetLocalPosition(Vector3(4, -1, 7)); }},
      {"grandparent turns", [&] { grand.SetLocalRotation(Quaternion::Euler(30, 45, 10)); }},
      {"grandparent scales", [&] { grand.SetLocalScale(Vector3(3, 0.25f, 1.5f)); }},
      {"grandparent translates in world", [&] { grand.Translate(Vector3(1, 2, 3), Space::World); }},
      {"grandparent rotates around a point", [&] { grand.RotateAround(Vector3(5, 0, 5), Vector3::up(), 33.0f); }},
      {"parent moves in world", [&] { mid.SetPosition(Vector3(-2, 6, 1)); }},
      {"parent turns in world", [&] { mid.SetRotation(Quaternion::Euler(-20, 80, 5)); }},
      {"parent scales", [&] { mid.SetLocalScale(Vector3(0.5f, 2, 2)); }},
      {"parent moves and turns in world",
       [&] { mid.SetPositionAndRotation(Vector3(9, 9, -9), Quaternion::Euler(0, -60, 15)); }},
      {"child scales", [&] { leaf.SetLocalScale(Vector3(1.25f, 1.25f, 4)); }},
      {"child turns", [&] { leaf.Rotate(Vector3(10, 20, 30)); }},
  };
  RunTransformHierarchySteps(steps, {&grand, &mid, &leaf});
}

TEST_F(TransformTest, CachedInversesFollowReparenting) {
  Transform& a = GameObject::Create("A")->transform();
  Transform& b = GameObject::Create("B")->transform();
  Transform& leaf = GameObject::CreateChild("Leaf", *a.gameObject())->transform();
  a.SetLocalPositionAndRotation(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
  a.SetLocalScale(Vector3(2, 2, 2));
  b.SetLocalPositionAndRotation(Vector3(-5, 0, 8), Quaternion::Euler(45, 0, 0));
  b.SetLocalScale(Vector3(1, 3, 0.5f));
  // The steps build on each other's links. Once "parent under the other" has run, the chain is b,
  // a, leaf, so turning b has to reach the leaf through a; after a has left again, moving b must
  // not disturb it.
  const std::vector<TransformHierarchyStep> steps = {
      {"child to the other parent, world kept", [&] { leaf.SetParent(&b, true); }},
      {"new parent moves", [&] { b.SetLocalPosition(Vector3(7, 7, 7)); }},
      {"child back, local kept", [&] { leaf.SetParent(&a, false); }},
      {"parent under the other, world kept", [&] { a.SetParent(&b, true); }},
      {"new grandparent turns", [&] { b.SetLocalRotation(Quaternion::Euler(10, -70, 25)); }},
      {"parent to the root, local kept", [&] { a.SetParent(nullptr, false); }},
      {"former grandparent moves", [&] { b.SetLocalPosition(Vector3(0, -4, 2)); }},
      {"child to the root, world kept", [&] { leaf.SetParent(nullptr, true); }},
      {"child under the other again", [&] { leaf.SetParent(&b, true); }},
  };
  // b stands first because a is at times under b, and b is never under another; the leaf is
  // innermost throughout.
  RunTransformHierarchySteps(steps, {&b, &a, &leaf});
}
