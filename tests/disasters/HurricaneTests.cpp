/*
 * Checks a hurricane from its spawn to its end: the size its category gives it, the damage it
 * deals at a distance, and the way it travels, rains and fades. The storms are spawned from the
 * authored template through the manager and then driven by frames of a chosen length. The wind is
 * set before the spawn where the path matters, and the defense level where the damage does.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DisasterFixture.h"
#include "disasters/kinds/Hurricane.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/GameEnd.h"
#include "world/roads/Truck.h"

class HurricaneTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    manager->disasterTemplates.entries.push_back({DisasterType::Hurricane, &Templates::Require("Hurricane")});
    manager->disasterTemplates.Build("test");
  }
  // Runs one fixed step before it returns, so the tests read a storm that has had its first frame.
  // Damage dealt in that step falls before any value they note down.
  Hurricane* SpawnHurricane(int category, const Vector3& at) {
    auto* h =
        dynamic_cast<Hurricane*>(manager->SpawnDisaster(DisasterType::Hurricane, category, at, Vector3::up(), false));
    Frame(Time::fixedDeltaTime());
    return h;
  }
};

TEST_F(HurricaneTest, CloudsRadiiAndRainByCategory) {
  struct Case {
    int category, clouds;
    float scale, inner, radius, rain;
  };
  for (const Case c : {Case{1, 96, 1.0f, 8.0f, 24.0f, 1.5f}, Case{5, 160, 1.5f, 12.0f, 48.0f, 1.0f}}) {
    Hurricane* h = SpawnHurricane(c.category, world->GetWorldPositionFromTile(16, 16));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->CloudCount(), c.clouds);
    EXPECT_FLOAT_EQ(h->CloudScale(), c.scale);
    EXPECT_FLOAT_EQ(h->InnerRadius(), c.inner);
    EXPECT_FLOAT_EQ(h->Radius(), c.radius);
    EXPECT_FLOAT_EQ(h->RainTime(), c.rain);
    // A spiral arm: cloud i turned -25 degrees from the one before, out from
    // the inner radius to the outer, each within half a unit of its place.
    for (int i = 0; i < c.clouds; ++i) {
      const GameObject* cloud = h->Clouds()[static_cast<size_t>(i)].Get();
      ASSERT_NE(cloud, nullptr);
      const Vector3 p = cloud->transform().localPosition();
      // Even steps outward: at category 1, cloud 48 of 96 belongs at 8 + 16 x 48 / 96 = 16 units.
      const float place = c.inner + (c.radius - c.inner) * static_cast<float>(i) / static_cast<float>(c.clouds);
      EXPECT_NEAR(p.magnitude(), place, 0.5f + 1e-4f) << i;
      // Angle 0 points along +z, hence sine for x and cosine for z. The bound of 0.9999 on the dot
      // product allows about 0.8 degrees.
      const float a = -25.0f * static_cast<float>(i) * Mathf::Deg2Rad;
      EXPECT_GT(Vector3::Dot(p.normalized(), Vector3(std::sin(a), 0.0f, std::cos(a))), 0.9999f) << i;
      EXPECT_FLOAT_EQ(cloud->transform().localScale().x, c.scale) << i;
    }
    // Gone before the next category is spawned at the same point, so the two storms do not meet.
    h->Dismiss(true);
    Frame(0.02f);
  }
  // Twice the diagonal: 2 x 1.41421 x 128 = 362.04.
  EXPECT_NEAR(Hurricane::TravelLength(128), 362.04f, 0.01f);
}

TEST_F(HurricaneTest, AtLevelFourACityBuildingTakesBothModifiersAndATruckTheStormsAlone) {
  // Set before the storm is spawned, since the storm's modifier of 0.28 comes from this level.
  buildings->defenseLevel.SetValue(4);
  const Vector3 at = world->GetWorldPositionFromTile(16, 16);
  City::SimpleBuildingBehaviour* building = Build(16, 16, BoxesType("Boxes1", 1));
  ASSERT_NE(building, nullptr);
  City::Truck* truck =
      Instantiate(Templates::Require("Truck"), world->GetWorldPositionFromTile(20, 16), Quaternion::identity())
          ->GetComponent<City::Truck>();
  ASSERT_NE(truck, nullptr);
  const float step = Time::fixedDeltaTime();
  Run(0.4f, step);  // the truck grows in and opens its collider
  Hurricane* h = SpawnHurricane(1, at);
  ASSERT_NE(h, nullptr);
  ASSERT_NEAR(h->modifier, 0.28f, 1e-6f);
  EXPECT_NEAR(h->damage, 100.0f * 0.28f, 1e-3f);
  // The building's box stands on the storm's centre on the ground.
  const Vector3 c = h->transform().position();
  // At no distance from the centre the building takes the full rate, which leaves the modifiers as
  // the only factors in its loss.
  ASSERT_LT((building->GetComponentInChildren<Collider>()->ClosestPointOnBounds(c) - c).magnitude(), 1e-4f);
  const float d = (truck->collider->ClosestPointOnBounds(c) - c).magnitude();
  ASSERT_GT(d, 7.0f);
  ASSERT_LT(d, 8.0f);
  const float rate = 100.0f * step;  // level 0, category 1, at the centre, a step
  const float before = building->integrity, vehicle = truck->integrity;
  Frame(step);
  // The building's loss carries 0.28 twice, 0.0784 of the rate. The truck's carries it once and
  // falls off in a straight line over the radius of 24: at 7.5 units it would be 0.28 x 0.6875 =
  // 0.1925.
  EXPECT_NEAR(before - building->integrity, 0.28f * 0.28f * rate, 1e-4f);
  EXPECT_NEAR(vehicle - truck->integrity, 0.28f * rate * (1.0f - d / 24.0f), 1e-4f);
  EXPECT_EQ(building->LastDamageType(), DamageType::Water | DamageType::Wind);
  EXPECT_EQ(truck->LastDamageType, DamageType::Water | DamageType::Wind);
}

TEST_F(HurricaneTest, RainsWhileItTravelsThenWindsDown) {
  wind->windSpeed = 1.0f;
  wind->currentWind = Vector3(1, 0, 0);
  Hurricane* h = SpawnHurricane(5, world->GetWorldPositionFromTile(16, 16));
  ASSERT_NE(h, nullptr);
  // Frames of 0.05 s, 240 of them, leave time for more than one rain along the way.
  Run(12.0f, 0.05f);
  EXPECT_GE(h->RainsSpawned(), 2);
  EXPECT_GT(h->direction.magnitude(), 0.5f);
}

TEST_F(HurricaneTest, AfterTravellingTheDiagonalTwiceItWindsDownAndWinsTheArcade) {
  ArcadeEnd* end = GameObject::Create("Game")->AddComponent<ArcadeEnd>();
  wind->windSpeed = 1.0f;
  wind->currentWind = Vector3(1, 0, 0);
  Hurricane* h = SpawnHurricane(1, world->GetWorldPositionFromTile(16, 16));
  ASSERT_NE(h, nullptr);
  // The storm may be destroyed inside the loop, so the handle is asked before the plain pointer is
  // used again.
  Handle<Hurricane> handle = h;
  h->movementSpeed = 10.0f;
  const Vector3 origin = h->transform().position();
  const float travel = Hurricane::TravelLength(world->tileMapSize());
  EXPECT_NEAR(travel, 90.51f, 0.01f);
  // Frames coarser than a cloud's share of the 5 s (5 / 96 s) still bring
  // the clouds in evenly over the 5 s.
  float last = 0.0f;
  for (float t = 0.0f; t < 20.0f && handle.Get() && handle->IsLive(); t += 0.1f) {
    // t is a sum of floats and never quite hits 2.5, hence the margin. It is far below the 0.1
    // step, so one pass matches.
    if (std::abs(t - 2.5f) < 0.01f) {
      EXPECT_NEAR(h->CloudsPending(), 96 / 2, 3);
    }
    if (std::abs(t - 5.2f) < 0.01f) {
      EXPECT_EQ(h->CloudsPending(), 0);
    }
    const Vector3 p = h->transform().position();
    // Taken before the frame runs, so it keeps the last place where the storm was still live.
    last = Vector3(p.x - origin.x, 0.0f, p.z - origin.z).magnitude();
    Frame(0.1f);
  }
  EXPECT_EQ(manager->ActiveCount(DisasterType::Hurricane), 0);
  // At 10 units a second the 90.51 units take about 9 s. The upper bound adds 7 s, for one rain
  // time of 1.5 s, the clouds' 5 s and 0.5 s of slack, which makes 160.51.
  EXPECT_GE(last, travel) << "it rains until it has gone the whole way";
  // Rains stop there; the clouds take 5 s to go at 10 a second.
  EXPECT_LT(last, travel + 10.0f * (1.5f + 5.0f + 0.5f));
  // The win is reported once, not again on later frames of the winding down.
  ASSERT_EQ(end->ends.size(), 1u);
  EXPECT_EQ(end->ends[0], GameEndType::WinComplete);
}
