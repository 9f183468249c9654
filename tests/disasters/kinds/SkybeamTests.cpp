/*
 * Steps a spawned sky beam through its wait, its sweep and its end, and checks what it does to
 * fires, water, tornadoes, bodies and buildings on the way. SetUp puts the authored templates into
 * the manager and rebuilds its table; SpawnBeam then starts a beam and UntilFiring carries it past
 * the wait, after which a test measures a stretch of the sweep. The sweep starts at the world's
 * centre wherever the beam was spawned, so targets are placed there before it fires. The last test
 * uses the same manager to compare how three kinds end an arcade level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../DisasterFixture.h"
#include "disasters/kinds/Hurricane.h"
#include "disasters/kinds/MeteorTargets.h"
#include "disasters/kinds/Skybeam.h"
#include "disasters/kinds/Tornado.h"
#include "disasters/kinds/TornadoParts.h"
#include "disasters/kinds/Volcano.h"
#include "engine/core/Time.h"
#include "engine/render/LaserBeam.h"
#include "engine/render/Light.h"
#include "play/records/GameEnd.h"
#include "water/hydrix/HydrixModifier.h"

namespace {

// Sums up the damage and keeps the latest type. It has no integrity to lose, so it goes on taking
// damage for as long as the beam touches it.
struct Burnt : Component, City::IDamageable {
  float taken = 0.0f;
  DamageType last = DamageType::None;
  void TakeDamage(float d, DamageType t) override {
    taken += d;
    last = t;
  }
};

// Counts the two responses separately, so that being sent back can be told from being hit.
struct FakeKaiju : Component, IKaiju {
  int hits = 0, sentBack = 0;
  void TakeHit() override { ++hits; }
  void SendBack() override { ++sentBack; }
};

// Leaves height out, since the beam may land on the ground or on top of something.
float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

class SkybeamTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    // The fixture's tornado entry has to go before the authored one is added under the same key.
    // Build comes after all the edits.
    auto& entries = manager->disasterTemplates.entries;
    std::erase_if(entries, [](const auto& e) { return e.key == DisasterType::Tornado; });
    entries.push_back({DisasterType::Skybeam, &Templates::Require("Skybeam")});
    entries.push_back({DisasterType::Tornado, &Templates::Require("Tornado")});
    manager->disasterTemplates.Build("test");
    manager->fireballTemplate = &Templates::Require("Fireball");
    // With frames of exactly one fixed step, each Frame(step) stands for one physics step, which
    // the counts and rates in these tests rely on.
    step = Time::fixedDeltaTime();
  }

  Skybeam* SpawnBeam(int category) {
    // The cast gives null when nothing was spawned or it is of another kind, so callers check the
    // result before using it.
    auto* b = dynamic_cast<Skybeam*>(manager->SpawnDisaster(
        DisasterType::Skybeam, category, world->GetWorldPositionFromTile(2, 2), Vector3::up(), false));
    Frame(step);
    return b;
  }
  // Runs until the beam has begun to fire.
  void UntilFiring(const Skybeam& b) {
    // The cap of 1000 steps, 20 seconds at 0.02, makes a beam that fails to fire end in a failed
    // check instead of an endless loop.
    for (int i = 0; i < 1000 && !b.startedFiring; ++i) Frame(step);
  }
  // A body of one box on `layer` standing over the world's centre, where the
  // sweep begins.
  template <class T>
  T* AtCentre(int layer) {
    GameObject* g = GameObject::Create("Target");
    g->SetLayer(layer);
    g->transform().SetPosition(world->Center() + Vector3(0, 1, 0));
    // The box is 2 high and centred 1 above the ground point, so it stands on it and reaches 1.5
    // to either side in x and z. That keeps the first part of the sweep on the target.
    g->AddComponent<BoxCollider>()->SetSize(Vector3(3, 2, 3));
    return g->AddComponent<T>();
  }

  float step = 0.02f;
};

TEST_F(SkybeamTest, FiresForItsDurationAlongTheSpiralFromTheCentre) {
  // The authored template loads clean.
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Error, "Skybeam"));
  Skybeam* late = SpawnBeam(5);
  ASSERT_NE(late, nullptr);
  EXPECT_FLOAT_EQ(late->ActiveTime(), 30.0f);
  EXPECT_FLOAT_EQ(late->laser->beamScale, 3.0f);
  EXPECT_FLOAT_EQ(late->laser->impactEffectScale, 5.0f);
  // Removed at once, so the category 5 beam cannot add fires to those measured for the category 1
  // beam.
  late->Dismiss(true);

  Skybeam* b = SpawnBeam(1);
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->ActiveTime(), 10.0f);
  EXPECT_FLOAT_EQ(b->damage, 100.0f);
  EXPECT_FLOAT_EQ(b->audioSource->pitch(), 0.8f);
  EXPECT_FLOAT_EQ(b->lightIntensity, 0.5f);
  EXPECT_FALSE(b->laser->gameObject()->activeSelf());
  // Together with the step in SpawnBeam this is just under two seconds, and the beam must still be
  // waiting.
  Run(1.9f, step);
  EXPECT_FALSE(b->startedFiring);
  UntilFiring(*b);
  EXPECT_TRUE(b->laser->gameObject()->activeSelf());
  // Fires are lit at most once per interval along the sweep.
  std::vector<float> fireTimes;
  float lastSeen = b->lastFireTime;
  float farthest = 0.0f;
  while (!b->stoppedFiring) {
    Frame(step);
    // A changed time means a new fire. The assignment inside the call logs it and remembers it for
    // the next comparison.
    if (b->lastFireTime != lastSeen) fireTimes.push_back(lastSeen = b->lastFireTime);
    // The ray may have hit nothing in a step, so the hit is tested before its point is read.
    if (b->laser->LastHit()) farthest = std::max(farthest, Horizontal(b->laser->LastHit()->point, world->Center()));
  }
  // After its 10 seconds the category 1 beam has reached 10 both in its spiral angle and in its
  // distance from the centre.
  EXPECT_NEAR(b->spiralAngle, 10.0f, 0.05f);
  EXPECT_NEAR(farthest, 10.0f, 0.3f);
  // One fire per 0.1 seconds makes at most 100 in 10 seconds. The floor of 50 leaves room for
  // intervals that stretch to whole steps.
  ASSERT_GE(fireTimes.size(), 50u);
  EXPECT_LE(fireTimes.size(), 100u);
  for (size_t i = 1; i < fireTimes.size(); ++i) EXPECT_GT(fireTimes[i] - fireTimes[i - 1], 0.1f - 1e-4f);
  // Fires still waiting in the manager's queue count as well as those already burning.
  EXPECT_GT(manager->BurningCount() + static_cast<int>(manager->QueuedFireCount()), 0);
  EXPECT_GT(b->lightSource->intensity, 0.0f);
  Run(0.6f, step);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Skybeam), 0);
}

TEST_F(SkybeamTest, SteamPuffsAtMostOncePerIntervalWhereWaterIsRemoved) {
  Skybeam* b = SpawnBeam(1);
  ASSERT_NE(b, nullptr);
  UntilFiring(*b);
  Frame(step);
  HYDRIX::HydrixModifier* water = b->hydrixModifier.Get();
  ASSERT_NE(water, nullptr);
  EXPECT_TRUE(water->gameObject()->activeSelf());
  // The recorder counts over the whole test, so only the difference from here on belongs to the
  // steam.
  const size_t before = recorder->Count(EffectType::Smoke);
  // Water added, or barely removed: no steam.
  for (float v : {0.5f, -0.05f}) water->OnFluidVolumeDelta().Invoke(nullptr, v);
  EXPECT_EQ(recorder->Count(EffectType::Smoke), before);
  for (int i = 0; i < 50; ++i) {  // one second, a loss every step
    // The water's callback is invoked by hand, with a negative volume for a loss. Fifty losses may
    // give at most ten puffs, so at least forty must be swallowed by the interval.
    water->OnFluidVolumeDelta().Invoke(nullptr, -1.0f);
    Frame(step);
  }
  const size_t puffs = recorder->Count(EffectType::Smoke) - before;
  EXPECT_GE(puffs, 7u);
  EXPECT_LE(puffs, 10u);
}

TEST_F(SkybeamTest, BreaksUpAWaterspoutOnceAndTurnsATornadoIntoAFireWhirl) {
  struct Case {
    Tornado::Type type;
    bool survives;
  };
  for (const Case c : {Case{Tornado::Type::Waterspout, false}, Case{Tornado::Type::Tornado, true}}) {
    auto* t =
        dynamic_cast<Tornado*>(manager->SpawnDisaster(DisasterType::Tornado, 1, world->Center(), Vector3::up(), false));
    ASSERT_NE(t, nullptr);
    // Without wobble the tornado stays at the centre, where the beam's first ray comes down.
    t->wobble = false;
    t->randomHits = false;
    t->tornadoType.SetValue(c.type);
    Skybeam* b = SpawnBeam(1);
    ASSERT_NE(b, nullptr);
    UntilFiring(*b);
    const size_t spawners = FindObjectsOfType<WindSpawner>(true).size();
    // A waterspout may be destroyed in the next frame, which would leave the plain pointer
    // dangling. The handle can be asked safely, and t is used again only in the case that
    // survives.
    const Handle<Tornado> kept = t;
    // Both steps can touch the waterspout before it is gone. Exactly one more wind spawner
    // afterwards shows that it broke up once and not once per step.
    Frame(2.0f * step);  // two physics steps in one frame
    EXPECT_EQ(kept.Get() && kept->IsLive(), c.survives);
    if (c.survives) {
      EXPECT_EQ(t->tornadoType.Value(), Tornado::Type::Firewhirl);
      t->Dismiss(false);
    } else {
      EXPECT_EQ(FindObjectsOfType<WindSpawner>(true).size(), spawners + 1);
    }
    b->Dismiss(true);
    Frame(step);
  }
}

TEST_F(SkybeamTest, DamagesWhatItTouchesByLayerAndSendsAKaijuBack) {
  struct Case {
    int layer;
    DamageType type;
  };
  for (const Case c : {Case{10, DamageType::Fire}, Case{22, DamageType::Fire}, Case{23, DamageType::Meteor}}) {
    Burnt* target = AtCentre<Burnt>(c.layer);
    Skybeam* b = SpawnBeam(1);
    ASSERT_NE(b, nullptr);
    UntilFiring(*b);
    // Half a second is 25 steps of 0.02, each worth 100 * 0.02 = 2, so about 50 in all. The
    // tolerance of three steps, 6, covers the late start.
    Run(0.5f, step);
    // Once per step at 100 a second, from the step after its first ray.
    EXPECT_NEAR(target->taken, 100.0f * 0.5f, 100.0f * 3.0f * step) << c.layer;
    EXPECT_EQ(target->last, c.type) << c.layer;
    b->Dismiss(true);
    // The next target stands in the same place, so this one has to be gone before the next beam
    // fires.
    Object::Destroy(target->gameObject());
    Frame(step);
  }
  // On layer 16 the beam must send the kaiju back without counting as a hit.
  FakeKaiju* kaiju = AtCentre<FakeKaiju>(16);
  Skybeam* b = SpawnBeam(1);
  UntilFiring(*b);
  Run(0.1f, step);
  EXPECT_GT(kaiju->sentBack, 0);
  EXPECT_EQ(kaiju->hits, 0);
}

TEST_F(SkybeamTest, ABuildingItTouchesNoLongerShatters) {
  City::SimpleBuildingBehaviour* building = Build(16, 16);
  ASSERT_NE(building, nullptr);
  // The building must be breakable to begin with, or finding the flag cleared later would prove
  // nothing.
  ASSERT_TRUE((building->destructionFlags & City::SimpleBuildingBehaviour::DestructionFlags::Breakable) !=
              City::SimpleBuildingBehaviour::DestructionFlags::None);
  const float before = building->integrity;
  Skybeam* b = SpawnBeam(1);
  UntilFiring(*b);
  // The sweep crosses the building's tile, next to the centre, within its first second.
  Run(1.2f, step);
  EXPECT_EQ(building->destructionFlags & City::SimpleBuildingBehaviour::DestructionFlags::Breakable,
            City::SimpleBuildingBehaviour::DestructionFlags::None);
  // Losing the flag does not shield the building: its integrity still drops.
  EXPECT_LT(building->integrity, before);
}

TEST_F(SkybeamTest, BadTemplateFieldsAreNamed) {
  GameObject* g = GameObject::Create("Broken");
  // Validate reports through the log, and one call must name both missing fields rather than stop
  // at the first.
  g->AddComponent<Skybeam>()->Validate();
  for (const char* field : {"Skybeam.laser", "Skybeam.hydrixModifier"})
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, field)) << field;
  // Spawned all the same, it runs its course without a beam and goes.
  GameObject& bare = Templates::CreateEmpty("BareBeam");
  bare.AddComponent<Skybeam>()->durationRange = Range(1.0f, 1.0f);
  manager->disasterTemplates.entries.push_back({DisasterType::Skybeam, &bare});
  // SetUp has registered the authored beam under the same key, so every sky beam entry except the
  // bare one is dropped before Build.
  std::erase_if(manager->disasterTemplates.entries,
                [&](const auto& e) { return e.key == DisasterType::Skybeam && e.value.Get() != &bare; });
  manager->disasterTemplates.Build("test");
  ASSERT_NE(SpawnBeam(1), nullptr);
  // Four seconds cover the wait before firing, the one second of firing and the end.
  Run(4.0f, 0.05f);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Skybeam), 0);
}

// How each setpiece ends an arcade level: the volcano (and the bomb, tested
// with it) with Win, the hurricane and the sky beam with WinComplete, each
// once and just before it goes.
TEST_F(SkybeamTest, ArcadeEndsOfTheSetpieces) {
  ArcadeEnd* game = GameObject::Create("Game")->AddComponent<ArcadeEnd>();
  auto& entries = manager->disasterTemplates.entries;
  entries.push_back({DisasterType::Volcano, &Templates::Require("Volcano")});
  entries.push_back({DisasterType::Hurricane, &Templates::Require("Hurricane")});
  manager->disasterTemplates.Build("test");
  wind->windSpeed = 1.0f;
  wind->currentWind = Vector3(1, 0, 0);
  struct Case {
    DisasterType type;
    GameEndType end;
    float lastsAtLeast, seconds;
  };
  // Each kind gets a window: no end may be reported by the first time, and exactly one by the
  // second. For the sky beam that is between 12.9 and 13.3 seconds, its ten seconds of firing plus
  // the wait and the close.
  for (const Case c : {Case{DisasterType::Skybeam, GameEndType::WinComplete, 12.9f, 13.3f},
                       Case{DisasterType::Volcano, GameEndType::Win, 3.4f, 3.8f},
                       Case{DisasterType::Hurricane, GameEndType::WinComplete, 1.0f, 4.0f}}) {
    // The same listener serves all three kinds, so the ends of the previous one are cleared first.
    game->ends.clear();
    Disaster* d = manager->SpawnDisaster(c.type, 1, world->GetWorldPositionFromTile(16, 16), Vector3::up(), false);
    ASSERT_NE(d, nullptr);
    if (auto* v = dynamic_cast<Volcano*>(d)) v->lavaTemplate = nullptr;
    if (auto* h = dynamic_cast<Hurricane*>(d)) {
      // Quick: it crosses the small map in about two seconds, four clouds in and out.
      h->movementSpeed = 100.0f;
      h->cloudCountRange = IntRange{4, 4};
      h->transitionTime = 0.2f;
    }
    Run(c.lastsAtLeast, 0.05f);
    EXPECT_TRUE(game->ends.empty()) << Reflect::EnumName(c.type);
    Run(c.seconds - c.lastsAtLeast, 0.05f);
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(game->ends.size(), 1u) << Reflect::EnumName(c.type);
    EXPECT_EQ(game->ends[0], c.end) << Reflect::EnumName(c.type);
    EXPECT_EQ(manager->ActiveCount(c.type), 0) << Reflect::EnumName(c.type);
  }
}
