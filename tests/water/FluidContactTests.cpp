// Water contact: damage from the measured height, the wave splash and lift
// on the frame the water rises past half a unit, random splashes otherwise.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/IPoolable.h"
#include "water/glue/FluidContactBehaviour.h"
#include "water/records/HydrixSample.h"
#include "world/buildings/Damage.h"

namespace {

class Target : public Component, public City::IDamageable {
 public:
  float taken = 0.0f;
  void TakeDamage(float damage, DamageType type) override {
    EXPECT_EQ(type, DamageType::Water);
    taken += damage;
  }
};

// Lets the effect service subscribe to a splash's release. Nothing here raises Release, so a
// splash does not report itself finished during a test.
class Poolable : public Component, public IPoolable {
 public:
  Event<> Release;
  EventToken SubscribeRelease(std::function<void()> h) override { return Release.Add(std::move(h)); }
  void UnsubscribeRelease(EventToken t) override { Release.Remove(t); }
};

// Counts splash instances as they come up.
class SplashCounter : public Component {
 public:
  // Shared by all instances and not reset between tests, so only the difference between two
  // readings means anything.
  static inline int enabled = 0;
  static void DescribeType(Reflect::TypeBuilder<SplashCounter>& t) { t.Base<Component>(); }

 protected:
  void OnEnable() override { ++enabled; }
};

class ContactTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Random::InitState(7);
    effects = GameObject::Create("Effects")->AddComponent<EffectManager>();
    splash = &Templates::CreateEmpty("ContactTest/Splash");
    splash->AddComponent<Poolable>();
    splash->AddComponent<SplashCounter>();
    effects->effectTemplates.TryAdd(EffectType::Splash, splash);
    GameObject* body = GameObject::Create("Boat");
    body->AddComponent<BoxCollider>();
    target = body->AddComponent<Target>();
    GameObject* child = GameObject::Create("Hull");
    child->transform().SetParent(&body->transform(), false);
    // Inactive while the handler is added, so that it comes alive with its parent already in
    // place, where the damage target sits.
    child->SetActive(false);
    handler = child->AddComponent<HYDRIX::FluidContactBehaviour>();
    child->SetActive(true);
    handler->effectManager = effects;
    // The fixture adds no sample of its own: it expects one to be on the child once the handler is
    // there, and the first test checks this.
    probe = child->GetComponent<HYDRIX::HydrixSample>();
  }
  static int Requested() { return SplashCounter::enabled; }

  EffectManager* effects = nullptr;
  GameObject* splash = nullptr;
  Target* target = nullptr;
  HYDRIX::FluidContactBehaviour* handler = nullptr;
  HYDRIX::HydrixSample* probe = nullptr;
};

}  // namespace

TEST_F(ContactTest, DamageStartsAtTheErrorMargin) {
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(handler->target, target);
  struct Case {
    float depth, damage, last;
  };
  // The margin itself counts as contact: 0.049 does no damage and leaves the last depth at 0,
  // while 0.05 does damage and is remembered.
  for (Case c : {Case{0.049f, 0.0f, 0.0f}, Case{0.05f, 0.3675f, 0.05f}}) {
    target->taken = 0.0f;
    probe->fluidDepth = c.depth;
    handler->Contact(1.0f / 60.0f);
    EXPECT_NEAR(target->taken, c.damage, 1e-6f) << c.depth;
    EXPECT_FLOAT_EQ(handler->lastSampleDepth, c.last) << c.depth;
  }
}

TEST_F(ContactTest, AWaveGivesOneLargeSplashAndALiftOnlyOnTheFrameItRises) {
  target->gameObject()->AddComponent<Rigidbody>();
  probe->fluidDepth = 0.3f;
  // A last depth of 0.3 against a new one of 0.6 crosses half a unit within one call, which is
  // what makes a wave.
  handler->lastSampleDepth = 0.3f;
  Random::InitState(7);
  const int before = Requested();
  probe->fluidDepth = 0.6f;
  handler->Contact(1.0f / 60.0f);
  EXPECT_EQ(Requested(), before + 1);
  EXPECT_FLOAT_EQ(handler->lastSampleDepth, 0.6f);
  // Staying at 0.6: no second large splash; random ones come at their rate
  // ((h + 1) dt 3.33, about 0.089 a frame).
  int extra = 0;
  for (int i = 0; i < 600; ++i) {
    const int n = Requested();
    handler->Contact(1.0f / 60.0f);
    extra += Requested() - n;
  }
  // 600 calls at about 0.089 give some 53 splashes. The wide bounds allow for chance but still
  // rule out a large splash on each call, which would give at least 600.
  EXPECT_GT(extra, 20);
  EXPECT_LT(extra, 110);
}

TEST_F(ContactTest, TheWaveLiftsAnActiveBodyAlongTheObjectsUpAxis) {
  struct Case {
    bool kinematic;
    float speed;
  };
  // h 0.6: an acceleration of 0.6 x 150 x (1/60) = 1.5 for one physics step.
  const float lift = 0.6f * 150.0f / 60.0f * Time::fixedDeltaTime();
  for (Case c : {Case{false, lift}, Case{true, 0.0f}}) {
    // Rebuilds the whole scene for each case, so the second body starts without the first one's
    // speed. The closing TearDown then matches the last SetUp.
    TearDown();
    SetUp();
    // Turned on its side: its up axis is the world's -x.
    target->transform().SetRotation(Quaternion::Euler(0, 0, 90));
    auto* body = target->gameObject()->AddComponent<Rigidbody>();
    // Without gravity the lift is the only thing that can move the body, so the speed on y must
    // stay zero.
    body->SetUseGravity(false);
    body->SetIsKinematic(c.kinematic);
    probe->fluidDepth = 0.6f;
    handler->lastSampleDepth = 0.3f;
    handler->Contact(1.0f / 60.0f);
    // One frame of exactly one physics step, so the acceleration acts once and the speed equals
    // lift. The kinematic body ignores it and stays at rest.
    Frame(Time::fixedDeltaTime());
    const Vector3 v = body->velocity();
    EXPECT_NEAR(v.x, -c.speed, 1e-5f) << c.kinematic;
    EXPECT_NEAR(v.y, 0.0f, 1e-5f) << c.kinematic;
    EXPECT_NEAR(v.z, 0.0f, 1e-5f) << c.kinematic;
    EXPECT_NEAR(body->angularVelocity().magnitude(), 0.0f, 1e-4f) << "pushed through its centre line";
  }
}
