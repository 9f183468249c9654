// The earthquake: its merge at start, its damage and shelter, its push on
// loose bodies, and the water it gives back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "KindsFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

// A receiver with two colliders: it must be damaged once per step, not once
// per collider.
struct TwoColliderReceiver : Component, City::IDamageable {
  // One entry per hit, holding the physics time of that hit. Two hits in the same step would store
  // equal times, which a set folds into one.
  std::vector<float> hitTimes;
  DamageType lastType = DamageType::None;
  void TakeDamage(float, DamageType type) override {
    hitTimes.push_back(Time::fixedTime());
    lastType = type;
  }
};

// Answers with plain fields that a case can set. TakeDamage and Destroy do nothing, so integrity
// stays at the case's value however long the quake runs. The method DisasterType hides the enum of
// the same name inside the struct, hence the leading :: on the type.
struct FakeDamper : Component, IObstacle {
  float radius = 2.5f, integrity = 10.0f;
  bool disabled = false;
  Vector3 Position() const override { return transform().position(); }
  ::DisasterType DisasterType() const override { return ::DisasterType::Earthquake; }
  float InfluenceRadius() const override { return radius; }
  float Integrity() const override { return integrity; }
  bool Disabled() const override { return disabled; }
  void RespondToDisaster(Disaster&) override {}
  void TakeDamage(float, DamageType) override {}
  void Destroy(const Vector3&) override {}
};

using QuakeTest = KindsTest;

// The older quake gets a frame of its own, so it is already running when the newer one starts and
// looks for a partner. An older 3 absorbs a newer 2, but a newer 3 and an older 2 both stay, as do
// two quakes with merging off.
TEST_F(QuakeTest, MergesOnceAtStartIntoTheStrongerOrOlder) {
  struct Case {
    const char* name;
    int older, newer;
    bool merging;
    size_t left;
  };
  const Case cases[] = {
      {"2 inside an older 3", 3, 2, true, 1}, {"3 on 2", 2, 3, true, 2}, {"merging off", 3, 2, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->mergeDisasters = c.merging;
    auto* older = SpawnKind<Earthquake>(DisasterType::Earthquake, c.older, {10, 0, 10});
    Frame();
    older->fluidSubsystem.Get()->fluidDelta = -30.0f;
    auto* newer = SpawnKind<Earthquake>(DisasterType::Earthquake, c.newer, {12, 0, 10});
    // Has to be written before the next frame, because the merge happens there and takes the newer
    // quake's water with it.
    newer->fluidSubsystem.Get()->fluidDelta = -20.0f;
    Frame();
    const std::vector<Earthquake*> quakes = Live<Earthquake>(DisasterType::Earthquake);
    ASSERT_EQ(quakes.size(), c.left);
    // The manager's count and the live objects are checked separately, so an absorbed quake may
    // not linger in either.
    EXPECT_EQ(manager->ActiveCount(DisasterType::Earthquake), static_cast<int>(c.left));
    if (c.left == 1) {
      const Earthquake& merged = *quakes[0];
      // The categories add up, 3 + 2 = 5, while the position stays that of the older quake: x is
      // 10, not the midpoint 11. The water adds up as well, -30 and -20 giving -50.
      EXPECT_EQ(merged.category, 5);
      EXPECT_FLOAT_EQ(merged.position.x, 10.0f);
      EXPECT_FLOAT_EQ(merged.position.z, 10.0f);
      EXPECT_FLOAT_EQ(merged.fluidSubsystem.Get()->fluidDelta, -50.0f);
      // Asserted rather than expected, since the next line indexes the list.
      ASSERT_EQ(merged.maintainedFaultLineSubsystems.size(), 1u);
      // From (10, 10) to (12, 10) the offset is 2 along x and 0 along z, so the unit direction is
      // (1, 0, 0).
      const Vector3 crack = merged.maintainedFaultLineSubsystems[0].Get()->Direction();
      EXPECT_NEAR(crack.x, 1.0f, 1e-5f);  // from the partner toward the absorbed quake
      EXPECT_NEAR(crack.z, 0.0f, 1e-5f);
      EXPECT_TRUE(strikes->spent.empty());
      int shakes = 0;  // the partner's shake is gone; the merged one's comes when it starts
      for (RecordingShake* s : FindObjectsOfType<RecordingShake>(false))
        shakes += s->gameObject()->isDestroyRequested() ? 0 : 1;
      EXPECT_EQ(shakes, 0);
    }
    // Surviving quakes would otherwise be merge partners for the next case.
    for (Earthquake* q : quakes) q->Dismiss(true);
    Frame();
  }
}

// The shelter's edge is inclusive: with a radius of 2.5 an offset of 2.5 shelters and 2.75 does
// not. Both offsets are exact in binary, so rounding cannot tip the first case over the edge. A
// damper at integrity 0 still shelters; only the disabled flag turns it off.
TEST_F(QuakeTest, DampersShelterUpToTheirRadiusUnlessDisabled) {
  struct Case {
    const char* name;
    float offset, integrity;
    bool disabled, sheltered;
  };
  const Case cases[] = {{"at exactly the radius", 2.5f, 10.0f, false, true},
                        {"at integrity 0", 2.5f, 0.0f, false, true},
                        {"disabled", 2.5f, 10.0f, true, false},
                        {"just outside", 2.75f, 10.0f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float ground = world->GetWorldPositionAtSurface({10, 0, 10}).y;
    GameObject* target = GameObject::Create("Receiver");
    target->SetLayer(10);
    // Receiver and damper stand at the same height, so the distance between them is just the
    // offset along x.
    target->transform().SetPosition({10, ground + 1, 10});
    target->AddComponent<BoxCollider>();
    target->AddComponent<BoxCollider>();
    auto* receiver = target->AddComponent<TwoColliderReceiver>();
    GameObject* d = GameObject::Create("Damper");
    d->transform().SetPosition({10 + c.offset, ground + 1, 10});
    auto* damper = d->AddComponent<FakeDamper>();
    damper->integrity = c.integrity;
    damper->disabled = c.disabled;
    obstacles->Register(*damper);
    auto* quake = SpawnKind<Earthquake>(DisasterType::Earthquake, 3, {10, 0, 10});
    Run(0.5f);
    if (c.sheltered) {
      EXPECT_TRUE(receiver->hitTimes.empty());
    } else {
      // More than ten hits in half a second shows damage arriving step after step, not once at the
      // start.
      EXPECT_GT(receiver->hitTimes.size(), 10u);
      EXPECT_EQ(std::set<float>(receiver->hitTimes.begin(), receiver->hitTimes.end()).size(),
                receiver->hitTimes.size());  // once per step
      EXPECT_EQ(receiver->lastType, DamageType::Ground);
    }
    // Unregistered before its object is destroyed, so the registry keeps no damper from this case
    // to shelter the next receiver.
    obstacles->Remove(*damper);
    quake->Dismiss(true);
    Object::Destroy(target);
    Object::Destroy(d);
    Frame();
  }
}

TEST_F(QuakeTest, ShakesLooseBodiesThenEndsWithItsSparkleAndShake) {
  GameObject* loose = GameObject::Create("Debris");
  loose->transform().SetPosition({10, world->GetWorldPositionAtSurface({10, 0, 10}).y + 2, 10});
  loose->AddComponent<SphereCollider>();
  auto* body = loose->AddComponent<Rigidbody>();
  // Without gravity the quake is what sets the body moving.
  body->SetUseGravity(false);
  auto* quake = SpawnKind<Earthquake>(DisasterType::Earthquake, 3, {10, 0, 10});
  Run(0.3f);
  const Vector3 v = body->velocity();
  // Ten per second squared over 0.3 s gives a speed near 3. Split along the diagonal, x still gets
  // well over the 1.0 asked for here.
  EXPECT_GT(v.x, 1.0f);  // 10 per second squared along the diagonal
  EXPECT_NEAR(v.x, v.z, 1e-3f);
  const auto shakes = FindObjectsOfType<RecordingShake>(false);
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_EQ(shakes[0]->category, 3);
  EXPECT_FLOAT_EQ(shakes[0]->minDuration, 2.0f + 1.33f);
  EXPECT_EQ(shakes[0]->activations, 1);
  EXPECT_EQ(quake->Radius(), 3.0f);  // scale 6 of a sphere of 0.5
  // The quake is 2.3 s old after this and must have ended without being dismissed.
  Run(2.0f);
  EXPECT_TRUE(Live<Earthquake>(DisasterType::Earthquake).empty());
  EXPECT_FALSE(manager->HasActive(DisasterType::Earthquake));
  EXPECT_EQ(recorder->Count(EffectType::Sparkles), 1u);  // dry land: nothing swallowed
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(QuakeTest, BurningTilesThrowFireballsUnlessRainSuppressesFire) {
  Handle<GameObject> t;
  ASSERT_TRUE(manager->disasterTemplates.TryGetValue(DisasterType::Earthquake, t));
  // Changed on the template, before the spawns below. Both ends are 6, so a draw can only give 6
  // s, which outlasts the 5 s of counting.
  t.Get()->GetComponent<Earthquake>()->durationRange = Range(6.0f, 6.0f);
  for (const bool raining : {false, true}) {
    SCOPED_TRACE(raining ? "raining" : "dry");
    // The fire is lit one unit from where the quake will be, and before the rain starts, so both
    // passes begin with a burning tile.
    ASSERT_TRUE(manager->RequestFire(world->GetTileFromWorldPosition({11, 0, 10}), 50.0f));
    if (raining) SpawnKind<Rain>(DisasterType::Rain, 1, Vector3::zero());
    auto* quake = SpawnKind<Earthquake>(DisasterType::Earthquake, 3, {10, 0, 10});
    size_t thrown = 0;
    for (int i = 0; i < 60 * 5; ++i) {
      Frame();
      // Each fireball is destroyed as soon as it is counted. One already marked for destruction is
      // skipped, so none is counted twice over the 300 frames.
      for (City::Fireball* f : FindObjectsOfType<City::Fireball>(false))
        if (!f->gameObject()->isDestroyRequested()) {
          ++thrown;
          Object::Destroy(f->gameObject());
        }
    }
    if (raining)
      EXPECT_EQ(thrown, 0u);
    else
      EXPECT_GE(thrown, 2u);  // about one a second
    quake->Dismiss(true);
    for (Rain* r : Live<Rain>(DisasterType::Rain)) r->Dismiss(true);
    manager->ExtinguishAllFire();
    Frame();
  }
}

// The first row's product is -100 x 200 x 1 = -20000, held at -10000. The second gives -50 x 2 x
// 0.5 = -50, inside the bound. In the third the part stays silent, so its own delta remains -5
// after the dismissal.
TEST_F(QuakeTest, TheWaterIsGivenBackAmplifiedButBounded) {
  struct Case {
    const char* name;
    float delta, multiplier;
    std::optional<float> depth;
    float owed, strength;
    bool wave;
  };
  const Case cases[] = {{"-100 x200 at depth 1", -100.0f, 200.0f, 1.0f, -10000.0f, 3.0f, true},
                        {"-50 x2 at depth 0.5", -50.0f, 2.0f, 0.5f, -50.0f, 3.0f, true},
                        {"-5 stays silent", -5.0f, 2.0f, std::nullopt, -5.0f, 0.01f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last row's owed value belongs to Dismiss, not to this function. Without a depth only the
    // multiplier applies: -5 x 2 = -10, and the bound of -10000 is far off.
    EXPECT_FLOAT_EQ(EarthquakeFluidSubsystemManager::GiveBack(c.delta, c.multiplier, c.depth, 10000.0f),
                    c.wave ? c.owed : std::max(c.delta * c.multiplier, std::min(c.delta, -10000.0f)));
    GameObject* host = GameObject::Create("Quake");
    GameObject* g = GameObject::CreateChild("Water", *host);
    auto* modifier = g->AddComponent<HYDRIX::HydrixModifier>();
    modifier->SetStrength(1.0f);
    auto* part = g->AddComponent<EarthquakeFluidSubsystemManager>();
    part->hydrixModifier = modifier;
    part->effectManager = recorder->service;
    // Equal ends make the random draws fixed, so the table can hold exact results.
    part->fluidVolumeMultiplierRange = Range(c.multiplier, c.multiplier);
    part->modifierStrengthMultiplierRange = Range(3.0f, 3.0f);
    part->SetCategory(3);
    part->fluidDelta = c.delta;
    part->sampleDepth = c.depth;
    // Fetched before the dismissal, since whether this object is left playing is what tells a wave
    // from a silent end.
    GameObject* sound = part->effect.Get();
    ASSERT_NE(sound, nullptr);
    part->Dismiss();
    EXPECT_FLOAT_EQ(part->fluidDelta, c.owed);
    EXPECT_FLOAT_EQ(modifier->Strength(), c.strength);
    EXPECT_EQ(modifier->Mode(), HYDRIX::ModeType::AddFluid);
    EXPECT_EQ(g->transform().parent(), nullptr);  // out of the quake
    EXPECT_EQ(sound->activeSelf() && !sound->isDestroyRequested(), c.wave);
    // The handle reads as null once the object is gone, where the raw pointer g would dangle.
    const Handle<GameObject> water(g);
    // A positive delta means nothing is owed any more.
    part->fluidDelta = 1.0f;  // repaid: it ends itself
    Frame();
    Frame();
    EXPECT_EQ(water.Get(), nullptr);
    Object::Destroy(host);
    Frame();
  }
}

// The spoiled template stays spoiled, so the second quake row still has the NaN period from the
// first. It passes only if the missing fault line is reported although both faults are present.
TEST_F(QuakeTest, ATemplateLackingAPartLogsAndEnds) {
  const auto templateOf = [&](DisasterType t) {
    Handle<GameObject> g;
    manager->disasterTemplates.TryGetValue(t, g);
    return g.Get();
  };
  struct Case {
    DisasterType type;
    const char* field;
    std::function<void(GameObject&)> spoil;
  };
  const Case cases[] = {// Each spoils the template further: the first fault found is named.
                        {DisasterType::Earthquake, "Earthquake.periodRange",
                         [](GameObject& g) { g.GetComponent<Earthquake>()->periodRange.max = std::nanf(""); }},
                        {DisasterType::Earthquake, "Earthquake.faultLineSubsystem",
                         [](GameObject& g) { g.GetComponent<Earthquake>()->faultLineSubsystem = nullptr; }},
                        {DisasterType::Lightning, "Lightning.cloudEffectSubsystem",
                         [](GameObject& g) { g.GetComponent<Lightning>()->cloudEffectSubsystem = nullptr; }},
                        {DisasterType::Rain, "Rain.effectsManagers",
                         [](GameObject& g) { g.GetComponent<Rain>()->effectsManagers.pop_back(); }},
                        {DisasterType::Flood, "Flood.animationCurve",
                         [](GameObject& g) { g.GetComponent<Flood>()->animationCurve = AnimationCurve(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    GameObject* t = templateOf(c.type);
    ASSERT_NE(t, nullptr);
    c.spoil(*t);
    // The returned pointer is not kept: a disaster with a faulty template ends at its start and is
    // gone from the active list one frame later.
    manager->SpawnDisaster(c.type, 2, {10, 0, 10}, Vector3::up(), false);
    Frame();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field));
    EXPECT_FALSE(manager->HasActive(c.type));
  }
}

}  // namespace
