#include <gtest/gtest.h>

#include "DisasterFixture.h"
#include "disasters/kinds/Hurricane.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace {
struct Soaked : Component, City::IDamageable {
  float taken = 0.0f;
  DamageType last = DamageType::None;
  void TakeDamage(float d, DamageType t) override {
    taken += d;
    last = t;
  }
};
}  // namespace

class HurricaneTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    manager->disasterTemplates.entries.push_back({DisasterType::Hurricane, &Templates::Require("Hurricane")});
    manager->disasterTemplates.Build("test");
  }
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
    h->Dismiss(true);
    Frame(0.02f);
  }
  EXPECT_NEAR(Hurricane::TravelLength(128), 362.04f, 0.01f);
}

TEST_F(HurricaneTest, AtLevelFourTheStormsModifierIsTakenOnce) {
  buildings->defenseLevel.SetValue(4);
  const Vector3 at = world->GetWorldPositionFromTile(16, 16);
  GameObject* g = GameObject::Create("Car");
  g->SetLayer(22);
  g->transform().SetPosition(at);
  g->AddComponent<Rigidbody>()->SetUseGravity(false);
  g->AddComponent<BoxCollider>();
  auto* car = g->AddComponent<Soaked>();
  Hurricane* h = SpawnHurricane(1, at);
  ASSERT_NE(h, nullptr);
  EXPECT_NEAR(h->damage, 100.0f * 0.28f, 1e-3f);
  const float before = car->taken;
  Frame(Time::fixedDeltaTime());
  const float d =
      (g->GetComponent<BoxCollider>()->ClosestPointOnBounds(h->transform().position()) - h->transform().position())
          .magnitude();
  EXPECT_NEAR(car->taken - before, h->DamageRate(d) * Time::fixedDeltaTime(), 0.05f);
  EXPECT_NEAR(h->DamageRate(0.0f), 100.0f * 0.28f, 1e-3f);
  EXPECT_EQ(car->last, DamageType::Water | DamageType::Wind);
}

TEST_F(HurricaneTest, RainsWhileItTravelsThenWindsDown) {
  wind->windSpeed = 1.0f;
  wind->currentWind = Vector3(1, 0, 0);
  Hurricane* h = SpawnHurricane(5, world->GetWorldPositionFromTile(16, 16));
  ASSERT_NE(h, nullptr);
  Run(12.0f, 0.05f);
  EXPECT_GE(h->RainsSpawned(), 2);
  EXPECT_GT(h->direction.magnitude(), 0.5f);
}
