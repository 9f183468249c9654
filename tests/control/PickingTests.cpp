// World picking over a flat 33 x 33 world seen from a camera straight above
// its centre: hits, the fallback frame with its clamp, the last good point
// and the disaster cast.
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "PlayRig.h"
#include "control/camera/OrbitCamera.h"
#include "control/camera/RaycastManager.h"
#include "disasters/kinds/Disaster.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

namespace {

struct PickedKind : Disaster {
  ::DisasterType kind = ::DisasterType::Tornado;
  ::DisasterType DisasterType() const override { return kind; }
  float GetRadius(int c) const override { return static_cast<float>(c); }
  static void DescribeType(Reflect::TypeBuilder<PickedKind>& t) { t.Base<Disaster>(); }
};

class PickingTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    const TestGround g = TestGround::Create();
    world = g.world;
    world->worldData.heightMapSize = 33;
    FlattenSceneWorld(*world, 2);
    const PlayRig r = MakePlayRig(*world, (1 << 8) | (1 << 10));
    rig = r.rig, cam = r.camera, picking = r.picking;
    r.offset->transform().SetLocalPosition(Vector3(0, 100, 0));
    r.offset->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    picking->maxPickingDistance = 500.0f;
    Frames(2);
  }
  // A thin ray straight along the camera's view through the viewport's centre, from a chosen place.
  void Aim(const Vector3& from, const Vector3& direction) {
    cam->transform().SetPositionAndRotation(from, Quaternion::LookRotation(direction));
  }
  City::WorldBehaviour* world = nullptr;
  Camera* cam = nullptr;
  OrbitCamera* rig = nullptr;
  RaycastManager* picking = nullptr;
};

}  // namespace

TEST_F(PickingTest, AGroundTapIsTheGroundAndTheSkyFallsBackOnTheFrame) {
  EXPECT_FLOAT_EQ(picking->castRadius, 1.0f) << "halved off mobile platforms";
  Vector3 p, n;
  EXPECT_FALSE(picking->RecalculatePositionAndNormal(Vector2(0.5f, 0.5f), false, p, n));
  EXPECT_NEAR(p.x, world->Center().x, 0.5f);
  EXPECT_NEAR(p.y, world->GetHeight(p), 0.6f);
  // Up into the sky: the frame's nearest point, then pulled into the box onto the ground.
  Aim(world->Center() + Vector3(0, 5, 0), Vector3(1, 2, 0));
  EXPECT_TRUE(picking->RecalculatePositionAndNormal(Vector2(0.5f, 0.5f), false, p, n));
  // The frame's sides are lines for the nearest-point search: the far side behind the ray ties and the earlier wins.
  EXPECT_NEAR(picking->lastPosition.x, world->MaskTop().x - picking->edgeOffset, 1e-3f);
  EXPECT_NEAR(p.x, picking->bounds.min().x, 1e-3f);
  EXPECT_FLOAT_EQ(p.y, world->GetHeight(p));
}

TEST_F(PickingTest, ALowHitOutsideTheBoxIsAMissAndAZeroPointRepeatsTheLastGood) {
  GameObject* low = GameObject::Create("Low");
  low->SetLayer(10);
  low->transform().SetPosition(Vector3(world->Center().x + 40.0f, picking->maskHeight - 5.0f, world->Center().z));
  low->AddComponent<BoxCollider>()->SetSize(Vector3(4, 4, 4));
  Frame();
  Aim(world->Center() + Vector3(40, 50, 0), Vector3::down());
  RaycastHit hit;
  EXPECT_FALSE(picking->TryCast(rig->GetRay(Vector2(0.5f, 0.5f)), hit, false, false));
  Vector3 p, n;
  picking->RecalculatePositionAndNormal(Vector2(0.5f, 0.5f), false, p, n, false);
  const Vector3 good = picking->lastPosition;
  EXPECT_NEAR(good.y, world->MaskTop().y, 1e-3f) << "from the frame";
  picking->edges.clear();  // as before the set-up: the fallback is the origin
  Aim(world->Center() + Vector3(0, 5, 0), Vector3::up());
  picking->RecalculatePositionAndNormal(Vector2(0.5f, 0.5f), false, p, n);
  EXPECT_EQ(picking->lastPosition, good);
}

TEST_F(PickingTest, TheDisasterCastKeepsTheNearestOfTheAskedType) {
  const auto place = [&](const char* name, ::DisasterType type, float height) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(16);
    g->transform().SetPosition(world->Center() + Vector3(0, height, 0));
    g->AddComponent<SphereCollider>()->SetTrigger(true);
    g->AddComponent<PickedKind>()->kind = type;
    return g;
  };
  place("Meteor", ::DisasterType::Meteor, 30.0f);
  GameObject* tornado = place("Tornado", ::DisasterType::Tornado, 10.0f);
  Frame();
  Aim(world->Center() + Vector3(0, 60, 0), Vector3::down());
  RaycastHit hit;
  ASSERT_TRUE(picking->CastForDisasters(Vector2(0.5f, 0.5f), ::DisasterType::Tornado, hit));
  EXPECT_EQ(hit.collider->gameObject(), tornado);
  EXPECT_FALSE(picking->CastForDisasters(Vector2(0.5f, 0.5f), ::DisasterType::Rain, hit));
}
