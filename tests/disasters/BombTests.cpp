/*
 * Tests the bomb disaster on a flat, seeded world: damage, push, shockwave, craters, flash and
 * sound, water blast, level end and template checks. The fixture builds a bomb template in code
 * and registers it with the disaster manager. A test adjusts that template, spawns a bomb from it,
 * steps time by hand and reads the result from the bomb, the world or the log. Changes to the
 * template must come before the spawn. Expected values assume a flat force curve of 0.5 and a
 * blast radius of 8, except where a test sets its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "DisasterFixture.h"
#include "RecordingShake.h"
#include "disasters/kinds/Bomb.h"
#include "disasters/kinds/BombWater.h"
#include "disasters/kinds/Meteor.h"
#include "disasters/kinds/Tornado.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/GameEnd.h"
#include "toolkit/tween/TweenBase.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixSampleArea.h"
#include "world/roads/Truck.h"

namespace {

// The same layer the base fixture puts on its building templates, so a mask of this one bit
// reaches buildings, and also the loose bodies that are given this layer below.
constexpr int TargetLayer = 10;

}  // namespace

class BombTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    GameObject& t = Templates::CreateEmpty("TestBomb");
    bombTemplate = t.AddComponent<Bomb>();
    bombTemplate->mask = 1 << TargetLayer;
    // A constant curve makes the expected numbers easy: category 1's rate of 100 becomes 50 at the
    // centre, and what is left to vary is the fall with distance.
    bombTemplate->forceFalloffCurve = AnimationCurve::Constant(0.0f, 1.0f, 0.5f);
    // Equal ends leave nothing to chance: the scale is 2, for which the tests expect a blast
    // radius of 8.
    bombTemplate->scaleRange = Range(2.0f, 2.0f);
    GameObject* water = GameObject::Create("Water");
    water->transform().SetParent(&t.transform(), false);
    area = water->AddComponent<HYDRIX::HydrixSampleArea>();
    // Sampling and applying are both manual, so a water test decides itself when a sample arrives.
    area->check = HYDRIX::HydrixSampleArea::CheckType::Manually;
    auto* modifier = water->AddComponent<HYDRIX::HydrixModifier>();
    modifier->SetApply(HYDRIX::ApplyType::Manually);
    auto* part = water->AddComponent<BombFluidSubsystemManager>();
    part->hydrixSampleArea = area;
    part->hydrixModifier = modifier;
    bombTemplate->fluidSubsystem = part;
    bombTemplate->subsystemManagers.emplace_back(part);
    auto& entries = manager->disasterTemplates.entries;
    std::erase_if(entries,
                  [](const auto& e) { return e.key == DisasterType::Tornado || e.key == DisasterType::Meteor; });
    entries.push_back({DisasterType::Bomb, &t});
    entries.push_back({DisasterType::Tornado, &Templates::Require("Tornado")});
    entries.push_back({DisasterType::Meteor, &Templates::Require("Meteor")});
    manager->disasterTemplates.Build("test");
    // Stepping by the physics interval keeps frames and physics steps together, so damage over one
    // frame can be worked out as rate times step.
    step = Time::fixedDeltaTime();
  }

  // The bomb returned has already lived one step, which counts in every timing below. The result
  // is null if the spawn failed or made another kind, so callers assert on it.
  Bomb* SpawnBomb(int category, const Vector3& at) {
    auto* b = dynamic_cast<Bomb*>(manager->SpawnDisaster(DisasterType::Bomb, category, at, Vector3::up(), false));
    Frame(step);
    return b;
  }
  // Tile (16, 16) of 32 a side, far enough from the borders that a radius of 8 stays on the map.
  Vector3 Middle() const { return world->GetWorldPositionFromTile(16, 16); }

  // The template, not a live bomb: set its fields before SpawnBomb.
  Bomb* bombTemplate = nullptr;
  // This is the template's own area; a spawned bomb's part is handed it directly as a finished
  // sample.
  HYDRIX::HydrixSampleArea* area = nullptr;
  float step = 0.02f;
};

TEST_F(BombTest, CentreRateByCategoryTimesCurveFallingToZeroAtTheRadius) {
  struct Case {
    int category;
    float centre;
  };
  for (const Case c : {Case{1, 100.0f}, Case{5, 1000.0f}}) {
    Bomb* b = SpawnBomb(c.category, Middle());
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->modifier, 1.0f);
    EXPECT_FLOAT_EQ(b->blastRadius, 8.0f);
    // The fall is linear: for category 1, 100 * 0.5 gives 50 at the centre, 25 at distance 4 and 0
    // at 8.
    EXPECT_FLOAT_EQ(b->DamageRate(0.0f), c.centre * 0.5f) << c.category;
    EXPECT_FLOAT_EQ(b->DamageRate(4.0f), c.centre * 0.25f) << c.category;
    EXPECT_FLOAT_EQ(b->DamageRate(8.0f), 0.0f) << c.category;
    // Each bomb is removed, and a frame run, before the next category is spawned, so the cases do
    // not overlap.
    b->Dismiss(true);
    Frame(step);
  }
}

TEST_F(BombTest, AtLevelFourACityBuildingBurnsPerColliderWithBothModifiersAndATruckWithTheBombsAlone) {
  // At this level the bomb's modifier is expected to be 0.28. The building applies the same factor
  // a second time for itself, while the truck does not.
  buildings->defenseLevel.SetValue(4);
  bombTemplate->mask = (1 << TargetLayer) | (1 << 22);
  bombTemplate->forceRange = Range(0.0f, 0.0f);  // the bodies stay where they are measured
  bombTemplate->upwardForceRange = Range(0.0f, 0.0f);
  const Vector3 at = Middle();
  City::SimpleBuildingBehaviour* three = Build(16, 16, BoxesType("Boxes3", 3));
  // Ten tiles from the blast and so out of reach: the control that must lose nothing.
  City::SimpleBuildingBehaviour* far = Build(26, 16, BoxesType("Boxes1", 1));
  ASSERT_NE(three, nullptr);
  ASSERT_NE(far, nullptr);
  City::Truck* truck =
      Instantiate(Templates::Require("Truck"), world->GetWorldPositionFromTile(18, 16), Quaternion::identity())
          ->GetComponent<City::Truck>();
  ASSERT_NE(truck, nullptr);
  Run(0.4f, step);  // the truck grows in and opens its collider
  Bomb* b = SpawnBomb(1, at);
  ASSERT_NE(b, nullptr);
  ASSERT_NEAR(b->modifier, 0.28f, 1e-6f);
  // Half a unit up, the blast's centre lies inside each of the building's
  // boxes: every one is at distance 0 and burns at the centre's rate.
  const Vector3 centre = at + Vector3(0, 0.5f, 0);
  b->transform().SetPosition(centre);
  const std::vector<Collider*> boxes = three->gameObject()->GetComponentsInChildren<Collider>();
  ASSERT_EQ(boxes.size(), 3u);
  for (Collider* c : boxes) ASSERT_LT((c->ClosestPointOnBounds(centre) - centre).magnitude(), 1e-5f);
  const float rate = 100.0f * 0.5f * step;  // level 0, category 1, the curve at 0.5, a step
  const float d = (truck->collider->ClosestPointOnBounds(centre) - centre).magnitude();
  ASSERT_GT(d, 3.0f);
  ASSERT_LT(d, 4.0f);
  // Read after the spawn's own frame and after the bomb was moved, so the differences below hold
  // exactly one step of damage from the known centre.
  const float building = three->integrity, vehicle = truck->integrity, untouched = far->integrity;
  Frame(step);
  // With a step of 0.02 s the rate is 100 * 0.5 * 0.02 = 1, so the three boxes together cost 3 *
  // 0.28 * 0.28 = 0.2352. Damage counted once per building would give a third of that.
  EXPECT_NEAR(building - three->integrity, 3.0f * 0.28f * 0.28f * rate, 1e-4f);
  // One collider and one modifier, lessened by distance: at a step of 0.02 s and d between 3 and
  // 4, the loss lies between 0.14 and 0.175.
  EXPECT_NEAR(vehicle - truck->integrity, 0.28f * rate * (1.0f - d / 8.0f), 1e-4f);
  EXPECT_EQ(three->LastDamageType(), DamageType::Fire);
  EXPECT_EQ(truck->LastDamageType, DamageType::Fire);
  EXPECT_FLOAT_EQ(far->integrity, untouched);
}

TEST_F(BombTest, ItPushesEveryBodyInReachAwayAndUpWhateverItsMass) {
  bombTemplate->forceRange = Range(20.0f, 20.0f);
  bombTemplate->upwardForceRange = Range(2.0f, 2.0f);
  const Vector3 at = Middle();
  // Loose bodies in the air east and west of the blast, light and heavy,
  // and one beyond its reach.
  struct Loose {
    Vector3 offset;
    float mass;
    Rigidbody* body = nullptr;
  };
  // The first two mirror each other, both about 3.16 from the blast, so their pushes can be
  // compared directly. The third is about 12 away, past the radius of 8.
  std::vector<Loose> bodies{{{3, 1, 0}, 1.0f}, {{-3, 1, 0}, 10.0f}, {{12, 1, 0}, 1.0f}};
  for (Loose& l : bodies) {
    GameObject* g = GameObject::Create("Loose");
    g->SetLayer(TargetLayer);
    g->transform().SetPosition(at + l.offset);
    g->AddComponent<SphereCollider>()->SetRadius(0.2f);
    l.body = g->AddComponent<Rigidbody>();
    // Without gravity, any upward speed comes from the blast alone, and the body out of reach must
    // stay at exactly zero.
    l.body->SetUseGravity(false);
    l.body->SetMass(l.mass);
  }
  SpawnBomb(1, at);
  Frame(step);
  const Vector3 east = bodies[0].body->velocity(), west = bodies[1].body->velocity();
  EXPECT_GT(east.x, 0.1f);
  EXPECT_LT(west.x, -0.1f);
  EXPECT_GT(east.y, 0.0f) << "lifted";
  // A plain force would give the body of mass 10 a tenth of the speed of the body of mass 1.
  EXPECT_NEAR(east.x, -west.x, 1e-3f) << "an acceleration: ten times the mass, the same push";
  EXPECT_NEAR(east.y, west.y, 1e-3f);
  EXPECT_EQ(bodies[2].body->velocity(), Vector3::zero()) << "beyond the radius of 8";
}

TEST_F(BombTest, ShockwaveBreaksTornadoesAndMeteorsOnceThenStopsAtItsDuration) {
  const Vector3 at = Middle();
  for (float dx : {2.0f, -2.0f, 3.0f})
    manager->SpawnDisaster(DisasterType::Tornado, 1, at + Vector3(dx, 0, 0), Vector3::up(), false);
  // Both meteors below start at the same point and must remain two, so merging is switched off
  // before any frame runs.
  manager->mergeDisasters = false;
  std::vector<Meteor*> meteors;
  for (int i = 0; i < 2; ++i)
    meteors.push_back(dynamic_cast<Meteor*>(manager->SpawnDisaster(DisasterType::Meteor, 1, at, Vector3::up(), false)));
  Frame(step);
  // Held still in the air just over the blast.
  for (size_t i = 0; i < meteors.size(); ++i) {
    ASSERT_NE(meteors[i], nullptr);
    const Vector3 p = at + Vector3(0, 1, i == 0 ? 2.0f : -2.0f);
    meteors[i]->startPosition = p;
    meteors[i]->position = p;
    meteors[i]->transform().SetPosition(p);
  }
  // Confirms that the three tornadoes are still separate before the bomb; otherwise a count of 0
  // later would prove little.
  ASSERT_EQ(manager->ActiveCount(DisasterType::Tornado), 3);
  // A fire two tiles out, within the ring's 8, and one six tiles out, beyond.
  const City::MapTile centre = world->GetTileFromWorldPosition(at);
  const City::MapTile near(centre.x + 2, centre.y), beyond(centre.x + 6, centre.y);
  ASSERT_TRUE(manager->RequestFire(near, 5.0f));
  ASSERT_TRUE(manager->RequestFire(beyond, 5.0f));
  Frame(step);
  // Both fires must be burning first, or the near one being out later would say nothing about the
  // ring.
  ASSERT_TRUE(manager->IsOnFire(near) && manager->IsOnFire(beyond));
  SpawnBomb(1, at);
  Run(1.0f, step);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Tornado), 0);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Meteor), 0);
  Run(0.5f, step);
  EXPECT_FALSE(manager->IsOnFire(near)) << "the ring put it out";
  EXPECT_TRUE(manager->IsOnFire(beyond)) << "beyond the blast radius";
  // Together with the spawn's step this makes 0.02 + 1.0 + 0.5 + 0.7 = 2.22 s, just past the
  // ring's 2 s.
  Run(0.7f, step);
  // Past its 2 s the ring is gone: a fire lit within the blast radius stays.
  const City::MapTile tile = world->GetTileFromWorldPosition(at);
  ASSERT_TRUE(manager->RequestFire(tile, 1.0f));
  Run(0.5f, step);
  EXPECT_TRUE(manager->IsOnFire(tile));
}

TEST_F(BombTest, ForestRingsThenCraterOrCraterAtOnceWhenSmall) {
  struct Case {
    float scale;
    int rings;
  };
  for (const Case c : {Case{2.0f, 3}, Case{0.4f, 0}}) {
    bombTemplate->scaleRange = Range(c.scale, c.scale);
    // Planted again for each case, since the bomb before may have cleared the tile.
    Forest(17, 16);
    Bomb* b = SpawnBomb(2, Middle());
    ASSERT_NE(b, nullptr);
    // Checked before any more time runs: with no rings to wait for, the crater is due within the
    // spawn's own frame.
    if (c.rings == 0) {
      EXPECT_TRUE(b->CraterDone());
    }
    Run(2.0f, step);
    EXPECT_EQ(b->ForestRingsDone(), c.rings) << c.scale;
    EXPECT_TRUE(b->CraterDone());
    b->Dismiss(true);
    Frame(step);
  }
}

TEST_F(BombTest, AtACornerNoOrderLeavesTheMapAndNoKeyWrapsRound) {
  // Forest in the corner and on the far edge's tiles, whose keys a square
  // running off the west border would alias: tile (-1, y) has the key of
  // tile (T - 1, y - 1).
  const int n = world->tileMapSize();
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) Forest(x, y);
  for (int y = 0; y < 6; ++y)
    for (int x = n - 3; x < n; ++x) Forest(x, y);
  // Drops orders left from setting up, so the ones checked below come after the spawn.
  world->terraformQueue.clear();
  SpawnBomb(5, world->GetWorldPositionFromTile(0, 0));
  // The queue is looked at after each frame rather than once at the end, so that orders already
  // carried out by then are not missed.
  for (float t = 0.0f; t < 2.0f; t += step) {
    Frame(step);
    for (const auto& o : world->terraformQueue) {
      // Tiles for bulldozing, vertices (0..T) for the crater.
      const int end = o.orderType == City::WorldBehaviour::TerraformOrder::OrderType::Bulldoze ? n : n + 1;
      EXPECT_TRUE(o.x >= 0 && o.y >= 0 && o.x < end && o.y < end) << o.x << ", " << o.y;
    }
    for (GameObject* leaves : recorder->Requested(EffectType::LeafBurst)) {
      const Vector3 p = leaves->transform().position();
      EXPECT_TRUE(p.x > 0.0f && p.z > 0.0f) << p.x << ", " << p.z;
    }
  }
  // Without at least one burst the position checks above would pass with nothing checked.
  EXPECT_GE(recorder->Count(EffectType::LeafBurst), 1u) << "the ring reached the corner's forest";
  // Forest lost on the far edge would mean that a key had wrapped round from the west border.
  for (int y = 0; y < 6; ++y)
    for (int x = n - 3; x < n; ++x) EXPECT_TRUE(world->DoesTileHaveForest(x, y)) << x << ", " << y;
}

TEST(BombSquare, ClippedToTheMapSoNoKeyIsAliased) {
  struct Case {
    int x, y, n;
    Bomb::TileSquare square;
  };
  // 32 tiles a side; the clamped corner tile (2, 2) and its mirror (29, 29).
  for (const Case c : {Case{2, 2, 4, {0, 0, 6, 6}}, Case{29, 29, 4, {25, 25, 31, 31}}, Case{2, 29, 6, {0, 23, 8, 31}},
                       Case{16, 16, 3, {13, 13, 19, 19}}, Case{5, 5, 0, {5, 5, 5, 5}}}) {
    // Both ends are inclusive and each is clamped by itself. For (2, 29) with a reach of 6, x runs
    // from -4 to 8 and becomes 0 to 8, while y runs from 23 to 35 and becomes 23 to 31. A reach of
    // 0 leaves the one tile.
    const Bomb::TileSquare s = Bomb::ClippedSquare(c.x, c.y, c.n, 32);
    EXPECT_EQ(s.x0, c.square.x0) << c.x << ", " << c.y;
    EXPECT_EQ(s.y0, c.square.y0) << c.x << ", " << c.y;
    EXPECT_EQ(s.x1, c.square.x1) << c.x << ", " << c.y;
    EXPECT_EQ(s.y1, c.square.y1) << c.x << ", " << c.y;
    // Every tile of it on the map, every key its own.
    std::set<int> keys;
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x) {
        ASSERT_TRUE(x >= 0 && y >= 0 && x < 32 && y < 32);
        // insert reports false for a key already present, so two tiles sharing a key fail here.
        EXPECT_TRUE(keys.insert(x + y * 32).second);
      }
  }
}

TEST_F(BombTest, ArcadeWinAndDismissedAtNineSeconds) {
  ArcadeEnd* end = GameObject::Create("Game")->AddComponent<ArcadeEnd>();
  SpawnBomb(1, Middle());
  // About 8.82 s of age with the spawn's step, short of 9; the next run takes it to about 9.22.
  Run(8.8f, 0.05f);
  EXPECT_TRUE(end->ends.empty());
  Run(0.4f, 0.05f);
  ASSERT_EQ(end->ends.size(), 1u);
  EXPECT_EQ(end->ends[0], GameEndType::Win);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Bomb), 0);
}

TEST_F(BombTest, FlashSoundAndShakeByCategory) {
  GameObject& t = *bombTemplate->gameObject();
  auto* sound = t.AddComponent<AudioSource>();
  sound->playOnAwake = false;
  bombTemplate->audioSource = sound;
  GameObject* shakeHost = GameObject::CreateChild("Shake", t);
  // Inactive on the template, so the spawned copy starts inactive too and the single activation
  // counted below is the bomb's doing.
  shakeHost->SetActive(false);
  bombTemplate->cameraShake = shakeHost->AddComponent<RecordingShake>();
  bombTemplate->screenFlashEffectTemplate = &Templates::Require("BombFlash");
  // Read from the template so that the expected fade follows the authored length: category 3 lasts
  // 0.75 of it.
  const float authored = Templates::Require("BombFlash").GetComponentsInChildren<TweenBase>(true).at(0)->duration;
  struct Case {
    int category;
    float pitch, flash;
  };
  for (const Case c : {Case{1, 1.0f, 0.5f}, Case{3, 0.8f, 0.75f}, Case{5, 0.6f, 1.0f}}) {
    Bomb* b = SpawnBomb(c.category, Middle());
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->audioSource->pitch(), c.pitch) << c.category;
    auto* shake = dynamic_cast<RecordingShake*>(b->cameraShake.Get());
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->category, c.category);
    EXPECT_EQ(shake->activations, 1);
    EXPECT_TRUE(shake->gameObject()->activeSelf());
    GameObject* flash = b->ScreenFlash();
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->activeSelf());
    // The flash must be a copy; changing the template's duration would carry over into the next
    // case.
    EXPECT_NE(flash, Templates::Get("BombFlash"));
    const float seconds = authored * c.flash;
    EXPECT_FLOAT_EQ(flash->GetComponentsInChildren<TweenBase>(true).at(0)->duration, seconds) << c.category;
    // The spawn's step is already spent, so this stops about 0.08 s before the fade ends, and the
    // next run goes about 0.12 s past it.
    Run(seconds - 0.1f, step);
    EXPECT_NE(b->ScreenFlash(), nullptr) << "still fading";
    Run(0.2f, step);
    EXPECT_EQ(b->ScreenFlash(), nullptr) << "gone once faded";
    b->Dismiss(true);
    Frame(step);
  }
}

TEST(BombWaterStrength, ByVolumeAndCategory) {
  struct Case {
    float volume;
    int category;
    std::optional<float> strength;
  };
  for (const Case c : {Case{30, 3, 1.0f}, Case{300, 3, 1.0f}, Case{15, 3, 0.5f}, Case{1, 3, std::nullopt},
                       Case{1.5f, 3, std::nullopt}, Case{-5, 1, std::nullopt}, Case{0, 1, std::nullopt}}) {
    // The expected strength is volume over 10 times category, capped at 1: 15 / 30 gives 0.5 and
    // 300 / 30 gives 1. At 1.5 / 30 = 0.05 or less there is no blast at all.
    const std::optional<float> s = BombFluidSubsystemManager::Strength(c.volume, 10.0f, c.category);
    // Compared first and fatally, because reading an empty optional below would be undefined.
    ASSERT_EQ(s.has_value(), c.strength.has_value()) << c.volume;
    if (s) {
      EXPECT_FLOAT_EQ(*s, *c.strength);
    }
  }
}

TEST_F(BombTest, WaterBlastAtOneSecondOfTheBombsAgeEvenAfterTheBombHasGone) {
  Bomb* b = SpawnBomb(3, Middle());
  ASSERT_NE(b, nullptr);
  BombFluidSubsystemManager* part = b->fluidSubsystem.Get();
  ASSERT_NE(part, nullptr);
  // For category 3 a volume of 30 gives 30 / (10 * 3) = 1, the full strength checked at the end.
  area->totalFluidVolume = 30.0f;
  part->OnSampled(area);
  EXPECT_TRUE(part->BlastWaiting());
  Run(0.3f, step);
  b->Dismiss(true);  // the part outlives it and still fires by the bomb's clock
  Run(0.5f, step);
  // The bomb's age would be about 0.82 s here and 1.22 s after the next run. Only 0.9 s pass after
  // the dismissal, so a clock restarted at that point would not have fired by the end.
  EXPECT_EQ(part->BlastsApplied(), 0);
  Run(0.4f, step);
  EXPECT_EQ(part->BlastsApplied(), 1);
  EXPECT_FLOAT_EQ(part->LastStrength(), 1.0f);
}

TEST_F(BombTest, TheAuthoredBombFlashesBoomsAndRunsItsCourseCleanly) {
  log->Clear();  // they are read, and checked, on first use
  for (const char* name : {"Bomb", "BombFlash"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Templates::Get(name), nullptr);
  }
  for (const char* name : {"Bomb", "BombFlash"})
    for (Component* c : Templates::Get(name)->GetComponentsInChildren<Component>(true)) c->Validate();
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  EXPECT_EQ(log->Count(LogLevel::Warning), 0);
  auto& entries = manager->disasterTemplates.entries;
  // Replaces the fixture's bomb with the authored one, so that SpawnBomb now makes the real thing.
  std::erase_if(entries, [](const auto& e) { return e.key == DisasterType::Bomb; });
  entries.push_back({DisasterType::Bomb, &Templates::Require("Bomb")});
  manager->disasterTemplates.Build("test");
  // From here the log holds only what the bomb's own run writes.
  log->Clear();
  Bomb* b = SpawnBomb(5, Middle());
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->audioSource->pitch(), 0.6f);
  EXPECT_NE(b->ScreenFlash(), nullptr);
  ASSERT_NE(b->cameraShake.Get(), nullptr);
  EXPECT_TRUE(dynamic_cast<Component*>(b->cameraShake.Get())->gameObject()->activeSelf());
  // Past the 9 s at which a bomb is dismissed, so its whole course, removal included, runs before
  // the log is checked.
  Run(9.5f, 0.05f);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Bomb), 0);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(BombTest, BadTemplateFieldsAreNamed) {
  // Both components are left with their fields unset, and validation must log an error naming each
  // required one.
  GameObject* g = GameObject::Create("Broken");
  g->AddComponent<Bomb>()->Validate();
  g->AddComponent<BombFluidSubsystemManager>()->Validate();
  for (const char* field : {"Bomb.forceFalloffCurve", "Bomb.mask", "BombFluidSubsystemManager.hydrixSampleArea",
                            "BombFluidSubsystemManager.hydrixModifier"})
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, field)) << field;
}
