/*
 * Spawns tornadoes and meteors in a test scene, advances it frame by frame and checks how they
 * merge, do damage, start or put out fires and break each other up. The fixture registers the
 * authored templates, and its helpers spawn a disaster, run frames of one fixed step and collect
 * the tornadoes still live. A typical test spawns, steps once so that the newcomer settles,
 * changes public fields or places a fake target, then steps again and reads the outcome. Values
 * needed after a merge, break-up or landing are copied beforehand or reached through a handle,
 * because the object may be gone by then.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "DisasterFixture.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/Meteor.h"
#include "disasters/kinds/MeteorDebris.h"
#include "disasters/kinds/MeteorTargets.h"
#include "disasters/kinds/Tornado.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "foundation/util/Helpers.h"
#include "support/SceneTutorials.h"
#include "world/buildings/Fireball.h"

namespace {

// A wind turbine as the tornado sees it: a working defense of the tornado type.
struct FakeTurbine : Component, IObstacle {
  // Set directly by a test and independent of the transform, so moving the turbine's object would
  // not move the obstacle.
  Vector3 at;
  // A quarter of 8 is 2, the border that the holding test probes with gaps of 2.0 and 1.9.
  float radius = 8.0f;
  Vector3 Position() const override { return at; }
  ::DisasterType DisasterType() const override { return ::DisasterType::Tornado; }
  float InfluenceRadius() const override { return radius; }
  float Integrity() const override { return 1.0f; }
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster&) override {}
  void TakeDamage(float, ::DamageType) override {}
  void Destroy(const Vector3&) override {}
};

// Something with several colliders that counts its hits.
struct Receiver : Component, City::IDamageable {
  // Counts calls and ignores the amount, so one step that hurt through three colliders would show
  // as 3 instead of 1.
  int hits = 0;
  void TakeDamage(float, ::DamageType) override { ++hits; }
};

}  // namespace

class TornadoMeteor : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    auto& entries = manager->disasterTemplates.entries;
    // Existing entries of both kinds go first, so that the authored templates are the single
    // choice for each kind. Build follows once the list is final.
    std::erase_if(entries,
                  [](const auto& e) { return e.key == DisasterType::Tornado || e.key == DisasterType::Meteor; });
    entries.push_back({DisasterType::Tornado, &Templates::Require("Tornado")});
    entries.push_back({DisasterType::Meteor, &Templates::Require("Meteor")});
    manager->disasterTemplates.Build("test");
    manager->fireballTemplate = &Templates::Require("Fireball");
    obstacles = GameObject::Create("Defenses")->AddComponent<ObstacleManager>();
    // Frames as long as the fixed interval keep frames and physics steps in line, which the hit
    // counts per step depend on.
    step = Time::fixedDeltaTime();
  }

  // Gives null when nothing was spawned or the result is no Tornado, since dynamic_cast passes
  // null through. Random hits are always off and wobble is off unless still is false, so positions
  // and hit counts can be compared closely. The fields are set before the first frame runs.
  Tornado* SpawnTornado(int category, const Vector3& at, bool still = true) {
    auto* t = dynamic_cast<Tornado*>(manager->SpawnDisaster(DisasterType::Tornado, category, at, Vector3::up(), false));
    if (t) {
      t->obstacleManager = obstacles;
      if (still) t->wobble = false;
      t->randomHits = false;
    }
    return t;
  }
  Meteor* SpawnMeteor(int category, const Vector3& at) {
    return dynamic_cast<Meteor*>(manager->SpawnDisaster(DisasterType::Meteor, category, at, Vector3::up(), false));
  }
  // A tornado that has merged or dissipated can still be found for a while, so those no longer
  // live are left out.
  std::vector<Tornado*> Tornadoes() const {
    std::vector<Tornado*> out;
    for (Tornado* t : FindObjectsOfType<Tornado>())
      if (t->IsLive()) out.push_back(t);
    return out;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Frame(step);
  }

  ObstacleManager* obstacles = nullptr;
  float step = 0.02f;
};

// The rows fit a clamped sum with waterspout as -1, tornado as 0 and firewhirl as 1: -1 + 1 gives
// a tornado, while 1 + 1 stays a firewhirl.
TEST(TornadoForms, MergeTypesAddTheirValues) {
  using T = Tornado::Type;
  const struct {
    T a, b, merged;
  } table[] = {
      {T::Waterspout, T::Waterspout, T::Waterspout}, {T::Waterspout, T::Tornado, T::Waterspout},
      {T::Waterspout, T::Firewhirl, T::Tornado},     {T::Tornado, T::Tornado, T::Tornado},
      {T::Tornado, T::Firewhirl, T::Firewhirl},      {T::Firewhirl, T::Firewhirl, T::Firewhirl},
  };
  for (const auto& row : table) {
    EXPECT_EQ(Tornado::MergeTypes(row.a, row.b), row.merged);
    // The same row with its arguments swapped: which tornado absorbs which must not affect the
    // type.
    EXPECT_EQ(Tornado::MergeTypes(row.b, row.a), row.merged);
  }
}

TEST_F(TornadoMeteor, TwoCategoryThreeTornadoesBecomeOneFiveAtTheOlderPlace) {
  Tornado* older = SpawnTornado(3, Vector3(20, 0.5f, 20));
  // Ten steps of 0.02 give an age of about 0.2 seconds, well beyond the 0.05 tolerance below, so
  // the age check can tell the older tornado from a newcomer.
  Steps(10);
  ASSERT_TRUE(older->IsLive());
  // Direction and type are marks put on the older one alone, to be found again on the survivor.
  older->direction = Vector3(0.5f, 0, 0);
  older->tornadoType.SetValue(Tornado::Type::Firewhirl);
  const float age = older->ElapsedTime();
  const Vector3 place = older->transform().position();
  // Half a unit away is near enough to merge; the next test shows that a full unit is not.
  SpawnTornado(3, place + Vector3(0.5f, 0, 0));
  Steps(2);
  const std::vector<Tornado*> left = Tornadoes();
  ASSERT_EQ(left.size(), 1u);
  // Everything is read through the survivor from here on, as the older pointer need not outlive
  // the merge.
  Tornado* merged = left[0];
  // Three and three end at 5, not 6, whereas two of category 2 in the next test give their full
  // sum of 4.
  EXPECT_EQ(merged->category, 5);
  EXPECT_NEAR(Helpers::BeelineDistance(merged->position, place), 0.0f, 0.05f);
  EXPECT_NEAR(merged->cumulativeElapsedTime, age, 0.05f);
  EXPECT_EQ(merged->tornadoType.Value(), Tornado::Type::Firewhirl);
  EXPECT_GT(merged->direction.x, 0.0f);
}

TEST_F(TornadoMeteor, EqualTornadoesMergeOnceAndExactlyOneAwayStaysApart) {
  SpawnTornado(2, Vector3(10, 0.5f, 10));
  SpawnTornado(2, Vector3(10.5f, 0.5f, 10));
  // Three steps leave time for a second merge, which must not happen: the category has to stay at
  // 4.
  Steps(3);
  ASSERT_EQ(Tornadoes().size(), 1u);
  EXPECT_EQ(Tornadoes()[0]->category, 4);

  Tornado* a = SpawnTornado(1, Vector3(40, 0.5f, 40));
  // Exactly one unit apart, so the merging distance itself is excluded. The pair stands far from
  // the survivor of the first half, which is still live.
  Tornado* b = SpawnTornado(1, Vector3(41, 0.5f, 40));
  Steps(3);
  EXPECT_TRUE(a->IsLive());
  EXPECT_TRUE(b->IsLive());
  EXPECT_FLOAT_EQ(Helpers::BeelineDistance(a->transform().position(), b->transform().position()), 1.0f);
  EXPECT_FLOAT_EQ(a->GravitateDistanceScaled(), 8.0f);  // category 1: scale 1
  a->scale = 3.0f;
  // Three times the scale gives 12.8 / 8 = 1.6 times the distance, so the pull reaches further
  // with size but not in proportion.
  EXPECT_FLOAT_EQ(a->GravitateDistanceScaled(), 12.8f);
}

TEST_F(TornadoMeteor, ATurbineHoldsATornadoAndBreaksItOnlyInsideAQuarterOfItsReach) {
  for (float gap : {2.0f, 1.9f}) {
    SCOPED_TRACE(gap);
    // The handle turns null once the tornado is destroyed, which is how a break-up is told from a
    // hold; a raw pointer would dangle in the 1.9 round.
    Handle<Tornado> t = SpawnTornado(1, Vector3(30, 0.5f, 30));
    Steps(1);
    // Measured after the first step, so that the gap is taken from where the tornado really
    // stands.
    const Vector3 at = t->transform().position();
    auto* turbine = GameObject::Create("Turbine")->AddComponent<FakeTurbine>();
    turbine->at = at + Vector3(gap, 0, 0);
    obstacles->Register(*turbine);
    Steps(1);
    // Broken up, it is gone by the end of the frame.
    EXPECT_EQ(t.Get() != nullptr, gap >= 2.0f);
    if (t.Get()) {
      // At a gap of exactly 2.0 the tornado survives but is held, which shows as active being
      // false.
      EXPECT_FALSE(t->active);
      // The held tornado is cleared away, or the next round's would spawn on the same spot and
      // merge with it.
      t->Dissipate(Vector3::zero());
    }
    obstacles->Remove(*turbine);
    Steps(1);
  }
}

TEST_F(TornadoMeteor, AReceiverWithThreeCollidersIsHurtOnceAStepAndNotWhileHeld) {
  Tornado* t = SpawnTornado(1, Vector3(20, 0.5f, 20));
  Steps(1);
  GameObject* thing = GameObject::Create("Thing");
  thing->transform().SetPosition(t->transform().position() + Vector3(0, 1, 0));
  auto* receiver = thing->AddComponent<Receiver>();
  // The colliders sit on child objects while the receiver is on the parent, so three contacts have
  // to lead back to one target.
  for (int i = 0; i < 3; ++i) {
    GameObject* part = GameObject::Create("Part");
    part->SetLayer(10);
    part->transform().SetParent(&thing->transform(), false);
    part->transform().SetLocalPosition(Vector3(0.2f * static_cast<float>(i), 0, 0));
    part->AddComponent<BoxCollider>();
  }
  Steps(5);
  const int hurt = receiver->hits;
  // Once a step gives at most 5 hits in five steps, and one step may pass before the first
  // contact. A hit per collider would give up to 15.
  EXPECT_GE(hurt, 4);
  EXPECT_LE(hurt, 5);
  auto* turbine = GameObject::Create("Turbine")->AddComponent<FakeTurbine>();
  turbine->at = t->transform().position() + Vector3(0, 50, 0);  // far in 3-D, close on the ground
  // A quarter of this reach is 25, and the turbine is 50 away in a straight line: inside the reach
  // but outside the breaking quarter. The tornado must be held and not broken, because it is still
  // read below.
  turbine->radius = 100.0f;
  obstacles->Register(*turbine);
  // One step for the hold to take effect before the baseline is read; a hit during this step is
  // not counted against it.
  Steps(1);
  const int before = receiver->hits;
  Steps(5);
  EXPECT_FALSE(t->active);
  EXPECT_EQ(receiver->hits, before);
}

TEST_F(TornadoMeteor, AFireWhirlLightsEachWoodedTileItCrossesOnce) {
  for (int x : {10, 11, 12}) Forest(x, 10);
  Tornado* t = SpawnTornado(1, Vector3(0, 0.5f, 0));
  t->tornadoType.SetValue(Tornado::Type::Firewhirl);
  Steps(1);
  // The first step may already have recorded the tile at the spawn point, which would spoil the
  // exact count of 3.
  t->coveredTiles.clear();
  for (int x : {10, 11, 12}) {
    const Vector3 centre = world->GetWorldPositionFromTile(x, 10);
    // Three steps on each tile make nine in all, yet only three tiles may be recorded: staying on
    // a tile must not cover it again.
    for (int i = 0; i < 3; ++i) {
      t->GetComponent<Rigidbody>()->SetPosition(centre);
      Steps(1);
    }
  }
  EXPECT_EQ(t->coveredTiles.size(), 3u);
  for (int x : {10, 11, 12}) EXPECT_NE(FireOn(City::MapTile(x, 10)), nullptr) << x;
}

// The expected values are sums of bits: 16 for the bare rock, 2 more when wet, 8 more through a
// plain tornado, and 8 + 4 more through a firewhirl, which makes 28.
TEST_F(TornadoMeteor, AMeteorCountsWhatItCarries) {
  GameObject* host = GameObject::Create("Forms");
  auto* plain = host->AddComponent<Tornado>();
  auto* whirl = GameObject::Create("Whirl")->AddComponent<Tornado>();
  whirl->tornadoType.SetValue(Tornado::Type::Firewhirl);
  const struct {
    bool wet;
    Tornado* through;
    int expected;
  } table[] = {{false, nullptr, 16}, {true, nullptr, 18}, {false, plain, 24}, {false, whirl, 28}};
  for (const auto& row : table) {
    // A new meteor for each row, because what one picks up in Collide would carry over to the
    // next.
    auto* m = GameObject::Create("Rock")->AddComponent<Meteor>();
    m->containsWater = row.wet;
    if (row.through) m->Collide(*row.through);
    EXPECT_EQ(static_cast<int>(m->DamageType()), row.expected);
  }
}

TEST_F(TornadoMeteor, ASecondMeteorCloseByMergesIntoOneThatStartsHidden) {
  Handle<Meteor> first = SpawnMeteor(1, Vector3(20, 0, 20));
  Steps(1);
  // One unit away is enough for meteors to merge, though tornadoes at that distance stay apart.
  SpawnMeteor(1, Vector3(21, 0, 20));
  Steps(1);
  std::vector<Meteor*> live;
  for (Meteor* m : FindObjectsOfType<Meteor>())
    if (m->IsLive()) live.push_back(m);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(live[0]->category, 2);
  EXPECT_FALSE(live[0]->isVisible);
  // The merged meteor starts its time afresh, unlike a merged tornado, which keeps the age of the
  // older one.
  EXPECT_LT(live[0]->ElapsedTime(), 0.1f);
}

TEST_F(TornadoMeteor, AMeteorInAQuakeHitsHarderOnceAndBouncesAsDebris) {
  TestKind* quake = Spawn(DisasterType::Earthquake, 3, Vector3(30, 0, 30));
  // Keeps the quake a disaster of its own, so that it is still there when the meteor comes down.
  quake->merges = false;
  Meteor* m = SpawnMeteor(5, Vector3(30, 0, 30));
  std::vector<Meteor::Impact> impacts;
  m->OnImpact.Add([&](const Meteor::Impact& i) { impacts.push_back(i); });
  Steps(1);
  // Dent level and velocity are copied while the meteor is in flight, since the landing changes
  // the one and may end the object that holds both.
  const int dent = m->dentLevel;
  const Vector3 flight = m->Velocity();
  Steps(static_cast<int>(m->duration / step) + 3);
  ASSERT_EQ(impacts.size(), 1u);
  // The quake raises category 5 by one to 6, and the dent level by one as well. A second raise
  // during the fall would show as 7.
  EXPECT_EQ(impacts[0].category, 6);
  EXPECT_EQ(impacts[0].dentLevel, dent + 1);
  EXPECT_EQ(impacts[0].damageType & DamageType::Ground, DamageType::Ground);
  const auto pieces = FindObjectsOfType<MeteorDebrisManager>();
  ASSERT_FALSE(pieces.empty());
  // The pieces leave with the vertical speed reversed, as in a bounce, and are limited to the full
  // speed of the flight.
  EXPECT_FLOAT_EQ(pieces[0]->launchVelocity.y, -flight.y);
  EXPECT_FLOAT_EQ(pieces[0]->maxSpeed, flight.magnitude());
  // Without any flight speed the two comparisons above could pass as zero against zero.
  EXPECT_GT(flight.magnitude(), 0.0f);
}

TEST_F(TornadoMeteor, MeteorsAbreastBothLandAndDebrisKeepsTheFlightSpeed) {
  // These two fall one unit apart and would otherwise merge into a single meteor.
  manager->mergeDisasters = false;
  int landed = 0;
  // Their triggers overlap all the way down; each still reaches the ground.
  for (float x : {20.0f, 21.0f}) {
    Meteor* m = SpawnMeteor(2, Vector3(x, 0, 20));
    const Vector3 aim = m->position;
    // Counts an impact only within 1.5 units of that meteor's own aim, so a clash between the two
    // in mid-air would not pass as a landing. The aim is captured by value because each meteor has
    // its own.
    m->OnImpact.Add([&landed, aim](const Meteor::Impact& i) { landed += (i.point - aim).magnitude() < 1.5f ? 1 : 0; });
  }
  Steps(static_cast<int>(4.0f / step) + 5);
  EXPECT_EQ(landed, 2);

  Meteor* m = SpawnMeteor(1, Vector3(40, 0, 40));
  Steps(20);
  // Read before Shatter, after which the meteor may no longer be there to ask.
  const float speed = m->Velocity().magnitude();
  m->Shatter(Vector3::zero(), DamageType::None);
  Steps(1);
  const auto pieces = FindObjectsOfType<MeteorDebrisManager>();
  ASSERT_FALSE(pieces.empty());
  EXPECT_FLOAT_EQ(pieces[0]->maxSpeed, speed);
}

TEST_F(TornadoMeteor, ABurningSolidBuildingThrowsAFireballPerBurningTile) {
  City::SimpleBuildingBehaviour* b = Build(14, 14, 1);
  ASSERT_NE(b, nullptr);
  // Three burning tiles are what the log line below must report: one fireball for each.
  for (auto [x, y] : {std::pair{14, 14}, {15, 14}, {14, 15}}) manager->RequestFire(City::MapTile(x, y), 100.0f);
  Steps(1);
  // Drops earlier messages, so that only the meteor's strike can supply the line looked for.
  log->Clear();
  const Vector3 centre = b->transform().position();
  SpawnMeteor(1, centre);
  Steps(static_cast<int>(4.0f / step) + 2);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Info, "spawn 3 fireballs"));
}

TEST_F(TornadoMeteor, TwoSeededRunsPlayAlike) {
  // Writes a run down as text: the path over 30 frames, then the position of each fireball after
  // the break-up and how many that added. Positions are relative to the origin.
  const auto run = [&](const Vector3& origin) {
    std::ostringstream out;
    // Seeded before the spawn, so that random draws made while spawning are repeated too. Wobble
    // stays on here to give the seed something to govern.
    Random::InitState(1234);
    Tornado* t = SpawnTornado(2, origin, false);
    t->tornadoType.SetValue(Tornado::Type::Firewhirl);
    wind->currentWind = Vector3(1, 0, 0);
    wind->windSpeed = 1.0f;
    for (int i = 0; i < 30; ++i) {
      Frame(step);
      const Vector3 p = t->transform().position() - origin;
      out << p.x << ' ' << p.z << ';';
    }
    const size_t before = FindObjectsOfType<City::Fireball>().size();
    t->Dissipate(Vector3::zero());
    for (City::Fireball* f : FindObjectsOfType<City::Fireball>()) {
      const Vector3 p = f->transform().position() - origin;
      out << ' ' << p.x << ' ' << p.y << ' ' << p.z;
    }
    out << ' ' << FindObjectsOfType<City::Fireball>().size() - before;
    return out.str();
  };
  const std::string first = run(Vector3(8, 0.5f, 8));
  // The second run gets a fresh scene, as a replay would.
  TearDown();
  // The lambda reaches manager and wind through the fixture, so the second run uses the objects
  // that this call sets up.
  SetUp();
  EXPECT_EQ(first, run(Vector3(8, 0.5f, 8)));
  EXPECT_NE(first.find(' '), std::string::npos);
}

TEST_F(TornadoMeteor, TheAuthoredTemplatesReadCleanlyAndGapsAreNamed) {
  for (const char* name : {"Tornado", "WindSpawner", "Meteor", "MeteorDebris"}) {
    SCOPED_TRACE(name);
    GameObject* g = Templates::Get(name);
    ASSERT_NE(g, nullptr);
    // Cleared for each template, so that an error is reported under the name of the template that
    // caused it.
    log->Clear();
    for (const auto& c : g->components()) c->Validate();
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
  }
  GameObject& bare = Templates::CreateEmpty("BareTornado");
  // Two entries are not an acceptable scale configuration, and the check below expects that field
  // to be named along with the ones left unset.
  bare.AddComponent<Tornado>()->debrisScaleConfiguration = {1, 2};
  GameObject& rock = Templates::CreateEmpty("BareMeteor");
  rock.AddComponent<Meteor>();
  log->Clear();
  bare.GetComponent<Tornado>()->Validate();
  rock.GetComponent<Meteor>()->Validate();
  for (const char* field : {"templates/BareTornado.json", "capsule", "Tornado.view", "Tornado.debrisSubsystem",
                            "Tornado.debrisScaleConfiguration", "templates/BareMeteor.json", "Meteor.hydrixSample",
                            "Meteor.debrisTemplate"})
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, field)) << field;
}

TEST_F(TornadoMeteor, AMeteorThroughAFunnelBreaksItAndShattersWithItsWind) {
  Meteor* m = SpawnMeteor(1, Vector3(30, 0, 30));
  const Vector3 aim = m->position;
  // Meteors slant in from the negative x side, passing about 30 up at 10 units out. Two units out
  // the path is roughly 6 above the ground, within the funnel.
  Handle<Tornado> t = SpawnTornado(1, aim + Vector3(-2.0f, 0, 0));
  Steps(static_cast<int>(4.0f / step) + 2);
  EXPECT_EQ(t.Get(), nullptr);
  const auto pieces = FindObjectsOfType<MeteorDebrisManager>();
  ASSERT_FALSE(pieces.empty());
  // 16 for the rock plus 8 from the plain tornado: the pieces inherit what the meteor had picked
  // up.
  EXPECT_EQ(static_cast<int>(pieces[0]->damageType), 24);
}

using CityDisasters = EngineTest;

TEST_F(CityDisasters, TheCitySpawnsTornadoesAndMeteors) {
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();
  Frames(2);
  auto* manager = FindFirstObjectOfType<DisasterManager>();
  ASSERT_NE(manager, nullptr);
  auto* world = FindFirstObjectOfType<City::WorldBehaviour>();
  ASSERT_NE(world, nullptr);
  const Vector3 centre = world->Center();
  EXPECT_NE(manager->SpawnDisaster(DisasterType::Tornado, 3, centre, Vector3::up(), false), nullptr);
  // Offset by 12 on both axes, about 17 units away, to keep the meteor clear of the tornado.
  EXPECT_NE(manager->SpawnDisaster(DisasterType::Meteor, 2, centre + Vector3(12, 0, 12), Vector3::up(), false),
            nullptr);
  Frames(10);
  EXPECT_NE(manager->GetClosestTornado(centre), nullptr);
  Frames(60 * 5);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Meteor), 0);
  // Errors logged at any point in the run fail the test with their own text, even if all the
  // counts above were right.
  for (const auto& e : log->entries())
    if (e.level == LogLevel::Error) ADD_FAILURE() << e.message;
}

TEST_F(TornadoMeteor, RainMakesWaterspoutsThatPutFiresOutAndWetMeteors) {
  TestKind* rain = Spawn(DisasterType::Rain, 1, Vector3(16, 0, 16));
  rain->merges = false;
  manager->rainSuppressesFire = false;  // so that there is a fire to put out
  Tornado* t = SpawnTornado(1, Vector3(20, 0.5f, 20));
  Steps(2);
  EXPECT_EQ(t->tornadoType.Value(), Tornado::Type::Waterspout);
  // The tornado's 8 plus 2 for water.
  EXPECT_EQ(static_cast<int>(t->DamageType()), 10);
  const City::MapTile tile = world->GetTileFromWorldPosition(t->transform().position());
  // The fire has to be accepted first, or finding none afterwards would prove nothing.
  ASSERT_TRUE(manager->RequestFire(tile, 50.0f));
  Steps(2);
  EXPECT_EQ(FireOn(tile), nullptr);

  // A rock in the way that no body carries is no impact.
  Meteor* m = SpawnMeteor(1, Vector3(40, 0, 40));
  const Vector3 aim = m->position;
  GameObject* loose = GameObject::Create("Loose");
  loose->SetLayer(16);
  // On the meteor's slanting path, at the same offset where the targets of the last test are
  // struck. It has a collider but no Rigidbody.
  loose->transform().SetPosition(aim + Vector3(-10, 30, 0));
  loose->AddComponent<BoxCollider>();
  std::vector<Meteor::Impact> impacts;
  m->OnImpact.Add([&](const Meteor::Impact& i) { impacts.push_back(i); });
  Steps(3);
  EXPECT_TRUE(m->containsWater);
  // 16 for the rock plus 2 for the rain it fell through, read before the landing.
  EXPECT_EQ(static_cast<int>(m->DamageType()), 18);
  Steps(static_cast<int>(4.0f / step));
  ASSERT_EQ(impacts.size(), 1u);
  // The single impact lies at the aim, so the meteor passed the loose rock and went on to the
  // ground.
  EXPECT_LT((impacts[0].point - aim).magnitude(), 1.5f);
}

namespace {
struct FakeMissile : Component, IMissile {
  int dismissed = 0;
  void Dismiss() override { ++dismissed; }
};
struct FakeKaiju : Component, IKaiju {
  int hits = 0;
  void TakeHit() override { ++hits; }
  void SendBack() override {}
};
struct FakeMegastructure : Component, City::IMegastructure {
  void TakeDamage(float, ::DamageType) override {}
  float CitySizeDamageModifier() const override { return 1.0f; }
  Vector3 Position() const override { return transform().position(); }
};
}  // namespace

TEST_F(TornadoMeteor, MissilesKaijuAndMegastructuresMeetTheMeteorInTheirWays) {
  enum class Target { Missile, Kaiju, Megastructure };
  // Raised by 12 before each spawn, which puts the three lines at z 22, 34 and 46.
  float z = 10.0f;
  for (Target target : {Target::Missile, Target::Kaiju, Target::Megastructure}) {
    SCOPED_TRACE(static_cast<int>(target));
    // Each on a line of its own, clear of the pieces of the one before.
    Meteor* m = SpawnMeteor(1, Vector3(40, 0, z += 12.0f));
    std::vector<Meteor::Impact> impacts;
    m->OnImpact.Add([&](const Meteor::Impact& i) { impacts.push_back(i); });
    GameObject* g = GameObject::Create("Target");
    g->transform().SetPosition(m->position + Vector3(-10, 30, 0));
    g->transform().SetLocalScale(Vector3(2, 2, 2));
    g->AddComponent<BoxCollider>();
    FakeMissile* missile = nullptr;
    FakeKaiju* kaiju = nullptr;
    if (target == Target::Missile) {
      g->SetLayer(21);
      missile = g->AddComponent<FakeMissile>();
    } else {
      g->SetLayer(target == Target::Kaiju ? 16 : 10);
      // The body makes the meteor's contact count as an impact, and being kinematic it stays in
      // the path instead of falling out of it. The missile goes without one.
      g->AddComponent<Rigidbody>()->SetIsKinematic(true);
      if (target == Target::Kaiju)
        kaiju = g->AddComponent<FakeKaiju>();
      else
        g->AddComponent<FakeMegastructure>();
    }
    // Pieces from an earlier round may still be about, so only growth over this number counts.
    const size_t pieces = FindObjectsOfType<MeteorDebrisManager>().size();
    Steps(static_cast<int>(4.0f / step) + 2);
    if (missile) {
      // A missile is dismissed once and shatters the meteor without an impact being announced,
      // unlike the other two targets.
      EXPECT_EQ(missile->dismissed, 1);
      EXPECT_TRUE(impacts.empty());
      EXPECT_GT(FindObjectsOfType<MeteorDebrisManager>().size(), pieces);
    } else {
      ASSERT_EQ(impacts.size(), 1u);
      EXPECT_FALSE(impacts[0].dented);
      EXPECT_GT(impacts[0].point.y, 10.0f);  // in mid-air, where it met the target
      if (kaiju) {
        EXPECT_EQ(kaiju->hits, 1);
      }
    }
    // The target is removed and a step run, so that it is out of the scene before the next meteor
    // is spawned.
    Object::Destroy(g);
    Steps(1);
  }
}
