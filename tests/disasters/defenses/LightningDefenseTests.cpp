// The lightning defenses (the rod's redirect and strike, the pinnacle on
// its host), the tree-clearing factory and the obstacle spawner, in stepped
// time.
#include <gtest/gtest.h>

#include <functional>

#include "../DisasterFixture.h"
#include "disasters/defenses/Factory.h"
#include "disasters/defenses/LightningPinnacle.h"
#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/defenses/ObstaclePlaceholder.h"
#include "disasters/defenses/ObstacleSpawner.h"
#include "disasters/kinds/BallLightning.h"
#include "disasters/kinds/Lightning.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Gives the tests a registry joined to the base fixture's world, buildings and disaster manager,
// and helpers that build rods, bolts and factories in code. No authored template is involved, so a
// test sets the fields it depends on itself.
class LightningDefenseTest : public DisasterTest {
 protected:
  void SetUp() override {
    // Has to come first: the world, buildings and manager handed to the registry below are made by
    // the base.
    DisasterTest::SetUp();
    registry = GameObject::Create("Obstacles")->AddComponent<ObstacleManager>();
    registry->world = world;
    registry->buildingManager = buildings;
    registry->disasterManager = manager;
  }

  // Makes a bare rod at the tile's world position and registers it by hand. It has no body, joint
  // or ball lightning template; a test that needs them adds them.
  LightningRod* Rod(City::MapTile tile) {
    GameObject* g = GameObject::Create("Rod");
    g->transform().SetPosition(world->GetWorldPositionFromTile(tile));
    auto* rod = g->AddComponent<LightningRod>();
    rod->obstacleManager = registry;
    rod->world = world;
    rod->buildingManager = buildings;
    registry->Register(*rod);
    return rod;
  }
  // Sets the aim point and the transform to the same place, so a test can see which of the two a
  // rod moves afterwards.
  Lightning* Bolt(const Vector3& at, const Vector3& normal = Vector3::up()) {
    auto* bolt = GameObject::Create("Bolt")->AddComponent<Lightning>();
    bolt->position = at;
    bolt->normal = normal;
    bolt->transform().SetPosition(at);
    return bolt;
  }
  // Makes a finished 2 by 2 factory whose lowest tile is the given one, so {15, 15} covers 15 to
  // 16 on both axes. It isn't put in the obstacle registry here; a test that counts it there
  // registers it.
  Factory* MakeFactory(City::MapTile tile, int radius) {
    GameObject* g = GameObject::Create("Factory");
    // The position is worked out for the whole footprint, so the size passed here must match the
    // width and length set below.
    g->transform().SetPosition(buildings->GetBuildingPositionFromTile(tile, 2, 2));
    auto* f = g->AddComponent<Factory>();
    f->isSceneBuilding = true;
    f->maxIntegrity = 50.0f;
    f->width = 2;
    f->length = 2;
    f->influenceRadius = radius;
    f->instanceData.x = tile.x;
    f->instanceData.y = tile.y;
    f->instanceData.constructionState = City::BuildingConstructionState::Complete;
    // Runs last, once tile, size and construction state are filled in, so that the factory is set
    // up from complete data.
    f->Setup(buildings);
    return f;
  }

  ObstacleManager* registry = nullptr;
};

// Covers both sides of the zone's edge, and a bolt far above it. A redirected bolt gets the rod's
// tip as its transform position and loses its chance of fire, while its aim point is kept.
TEST_F(LightningDefenseTest, ABoltStrictlyInsideTheZoneIsMovedToTheTipAndStartsNoFire) {
  LightningRod* rod = Rod({16, 16});
  const float r = rod->InfluenceRadius();
  const Vector3 foot = rod->Position();
  struct Case {
    const char* name;
    Vector3 at;
    bool redirected;
  };
  // The zone is an upright cylinder with an open edge. A bolt 40 units up at half the radius is
  // inside because height is ignored, and one exactly at the radius is outside.
  const Case cases[] = {{"inside", foot + Vector3(r - 0.01f, 0, 0), true},
                        {"at the radius", foot + Vector3(0, 0, r), false},
                        {"high above, inside", foot + Vector3(0, 40, r * 0.5f), true},
                        {"outside", foot + Vector3(r + 1, 0, 0), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The normal is sideways on purpose: with the default up, the check that the moved bolt is
    // turned to its normal would pass without any turning.
    Lightning* bolt = Bolt(c.at, Vector3(0, 0, 1));
    rod->RespondToDisaster(*bolt);
    EXPECT_EQ(bolt->chanceOfFire, c.redirected ? 0.0f : 1.0f);
    // The rod is recorded on the bolt it redirects; a bolt left alone keeps a null reference.
    EXPECT_EQ(bolt->lightningRod.Get(), c.redirected ? static_cast<ILightningRod*>(rod) : nullptr);
    EXPECT_EQ(bolt->position, c.at);  // the aim point stays
    if (c.redirected) {
      EXPECT_NEAR((bolt->transform().position() - rod->PinnaclePosition()).magnitude(), 0.0f, 1e-4f);
      EXPECT_NEAR((bolt->transform().up() - Vector3(0, 0, 1)).magnitude(), 0.0f, 1e-4f);
    }
  }
  // Another disaster of its type is left alone.
  TestKind* other = Spawn(DisasterType::Lightning, 1, foot);
  ASSERT_NE(other, nullptr);
  rod->RespondToDisaster(*other);
}

// Follows one strike through its stages: a wait, then the strike event together with the ball
// lightning, and later the electric discharge. The category given to Strike has to arrive at all
// three.
TEST_F(LightningDefenseTest, AStrikeSendsBallLightningAtTheTipThenADischargeThatDisablesNothing) {
  GameObject& ballTemplate = Templates::CreateEmpty("TestBallLightning");
  ballTemplate.SetActive(false);
  ballTemplate.AddComponent<BallLightning>();
  Handle<GameObject> discharge;
  ASSERT_TRUE(recorder->service->effectTemplates.TryGetValue(EffectType::DisperseElectricity, discharge));
  discharge->GetComponent<FakeDischarge>()->disableObstacles = true;  // the rod's says otherwise

  LightningRod* rod = Rod({12, 12});
  GameObject* body = GameObject::CreateChild("Body", *rod->gameObject());
  // The ball is created beneath this object, which is why the checks below search under the body.
  rod->instanceParent = body;
  rod->ballLightningTemplate = &ballTemplate;
  rod->effectManager = recorder->service;
  std::vector<int> strikes;
  rod->OnStrike.Add([&](ILightningRod* r, int c) {
    EXPECT_EQ(r, rod);
    strikes.push_back(c);
  });
  rod->Strike(4);
  // The two runs bracket the delay: nothing at 1.55 s, the event and the ball at 1.65 s.
  Run(1.55f);
  EXPECT_TRUE(strikes.empty());
  EXPECT_EQ(body->GetComponentInChildren<BallLightning>(true), nullptr);
  Run(0.1f);
  EXPECT_EQ(strikes, std::vector<int>{4});
  BallLightning* ball = body->GetComponentInChildren<BallLightning>(true);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->category, 4);
  EXPECT_NEAR((ball->start - rod->PinnaclePosition()).magnitude(), 0.0f, 1e-4f);
  // The ball travels from the tip down to the terrain height under the rod.
  EXPECT_NEAR(ball->end.y, world->GetHeight(rod->Position()), 1e-4f);
  // At 1.65 s the discharge must not have been requested yet; it is there by 2.3 s, after the next
  // run.
  EXPECT_EQ(recorder->Count(EffectType::DisperseElectricity), 0u);
  Run(0.65f);
  const auto made = recorder->Requested(EffectType::DisperseElectricity);
  ASSERT_EQ(made.size(), 1u);
  // The template says true, so false here shows that the rod set the flag on the made copy.
  EXPECT_FALSE(made[0]->GetComponent<FakeDischarge>()->disableObstacles);
  EXPECT_EQ(made[0]->GetComponent<FakeDischarge>()->category, 4);
}

// Destroying a rod leaves its base and the shards of its body under the rod's former parent, and
// removes the joint and the water contact.
TEST_F(LightningDefenseTest, ADestroyedRodDropsItsPieces) {
  GameObject* roof = GameObject::Create("Roof");
  LightningRod* rod = Rod({12, 12});
  // Without a parent there would be no way to tell that the pieces are handed on to it.
  rod->transform().SetParent(&roof->transform(), true);
  GameObject* base = GameObject::CreateChild("Base", *rod->gameObject());
  base->AddComponent<Rigidbody>();
  rod->baseJoint = base->AddComponent<FixedJoint>();
  GameObject* body = GameObject::CreateChild("Body", *rod->gameObject());
  body->AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
  body->AddComponent<MeshRenderer>();
  rod->shatterTool = body->AddComponent<MeshShatter>();
  // A handle, because the object is gone by the time it is checked and a plain pointer would
  // dangle.
  Handle<GameObject> water = GameObject::CreateChild("Water Contact", *rod->gameObject());
  rod->waterContactTrigger = water.Get();
  Frame();
  rod->Destroy(Vector3::zero());
  Frame();
  EXPECT_EQ(base->parent(), roof);
  EXPECT_EQ(base->layer(), 13);
  EXPECT_EQ(base->GetComponent<FixedJoint>(), nullptr);
  EXPECT_FALSE(water.IsAlive());
  // The name filter is a starts-with test: rfind from position 0 matches only at the front. It
  // leaves out shatter components whose object isn't a shard of the body.
  int pieces = 0;
  for (MeshShatter* piece : FindObjectsOfType<MeshShatter>())
    if (piece->gameObject()->name().rfind("Body piece", 0) == 0) {
      ++pieces;
      EXPECT_EQ(piece->gameObject()->layer(), 13);
      EXPECT_EQ(piece->gameObject()->parent(), roof);
    }
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// A pinnacle has no health or place of its own: it reports those of its host, refuses damage, and
// counts as worthless once the host is gone.
TEST_F(LightningDefenseTest, APinnacleStandsWithItsHostAndLeavesDamageToIt) {
  City::SimpleBuildingBehaviour* host = Build(20, 20);
  GameObject* g = GameObject::Create("Pinnacle");
  // Kept inactive while it is wired up, so that the host is already set when it wakes. Activation
  // alone puts it in the registry; no Register call is made here.
  g->SetActive(false);
  g->transform().SetPosition(host->transform().position() + Vector3(0, 5, 0));
  auto* pinnacle = g->AddComponent<LightningPinnacle>();
  pinnacle->building = host;
  g->SetActive(true);
  ASSERT_EQ(registry->GetObstacleCount(::DisasterType::Lightning), 1);
  EXPECT_FLOAT_EQ(pinnacle->Integrity(), host->integrity);
  // The pinnacle hangs 5 units higher, yet its position as a defense is the host's.
  EXPECT_EQ(pinnacle->Position(), host->transform().position());
  EXPECT_FLOAT_EQ(pinnacle->InfluenceRadius(), world->GetWorldRadius(3));
  // Damage meant for the host is refused once in the log; the pass goes on.
  log->Clear();
  for (int i = 0; i < 2; ++i) {
    EXPECT_NO_THROW(pinnacle->TakeDamage(10.0f, DamageType::Wind));
    EXPECT_NO_THROW(pinnacle->Destroy(Vector3::zero()));
  }
  // Four refused calls give two errors, one for damage and one for destruction, so repeated hits
  // don't flood the log.
  EXPECT_EQ(log->Count(LogLevel::Error), 2);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "LightningPinnacle is not Damageable"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "LightningPinnacle is not Destroyable"));

  int struck = 0;
  pinnacle->OnStrike.Add([&](ILightningRod*, int c) { struck = c; });
  pinnacle->Strike(2);
  // The strike event comes between 0.35 s and 0.45 s, much sooner than the rod's.
  Run(0.35f);
  EXPECT_EQ(struck, 0);
  Run(0.1f);
  EXPECT_EQ(struck, 2);

  buildings->RemoveBuilding(*host, true);
  Frame();
  EXPECT_FLOAT_EQ(pinnacle->Integrity(), 0.0f);  // a gone host
  // With no integrity left it is passed over in the search for the closest defense, although the
  // object itself still exists.
  EXPECT_EQ(registry->GetClosest(::DisasterType::Lightning, pinnacle->Position(), false, false), nullptr);
  g->SetActive(false);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Lightning), 0);
}

// Counts rings over time for two radii. The number of rings is the radius less one, so radius 1
// clears none and radius 6 clears five.
TEST_F(LightningDefenseTest, TheFactoryClearsARingEveryHalfSecondOutToItsRadiusLessOne) {
  // The forest reaches well past the largest cleared area, so there are trees left to compare
  // with.
  for (int x = 4; x <= 28; ++x)
    for (int y = 4; y <= 28; ++y) Forest(x, y);
  struct Case {
    int radius;
    int rings;
  };
  for (const Case c : {Case{1, 0}, Case{6, 5}}) {
    SCOPED_TRACE(c.radius);
    Factory* f = MakeFactory({15, 15}, c.radius);
    Run(2.52f);  // the start-up wait, then one step
    EXPECT_EQ(f->RingsCleared(), c.rings > 0 ? 1 : 0);
    // At half a second a ring, two more seconds add four: one ring at 2.52 s becomes five at 4.52
    // s. The run after this shows that the count then stands still.
    Run(2.0f);
    EXPECT_EQ(f->RingsCleared(), c.rings);
    Run(2.0f);
    EXPECT_EQ(f->RingsCleared(), c.rings);
    // Both cases use the same tiles, so the first factory has to be gone before the second is
    // built.
    buildings->RemoveBuilding(*f, true);
    Frame();
  }
  // The radius-6 factory's tiles: within five tiles cleared, beyond kept.
  Run(0.5f);
  // Both tiles lie in column 16, within the factory's width, so the distance is plain rows from
  // its edge at 16: 19 is three away and cleared, 25 is nine away and kept.
  EXPECT_FALSE(world->DoesTileHaveForest(16, 19));
  EXPECT_TRUE(world->DoesTileHaveForest(16, 25));
}

// A strike disables the factory at once, but the work already under way still finishes one ring.
// Clearing starts over after the recovery.
TEST_F(LightningDefenseTest, AFactoryStruckBeforeItsStartClearsOneRingThenRecoversAndBeginsAgain) {
  Factory* f = MakeFactory({15, 15}, 6);
  Run(1.0f);
  f->Strike(3);
  EXPECT_TRUE(f->Disabled());
  EXPECT_FLOAT_EQ(f->overwhelmAmount, 1.0f);
  Run(4.0f);
  EXPECT_EQ(f->RingsCleared(), 1);  // its first ring, then it stops
  // The strike came at 1.0 s, so recovery is due at 16.0 s; this run ends at 16.2 s.
  Run(11.2f);                       // 15 s after the strike it is back
  EXPECT_FALSE(f->Disabled());
  const int before = f->RingsCleared();
  Run(3.0f);
  // The count carries on across the restart. Five rings fit into three seconds only because the
  // long wait of a new factory isn't repeated.
  EXPECT_EQ(f->RingsCleared(), before + 5);  // from ring 1 again
}

// Separates what Destroy does at once, leaving the registry and freeing its tiles, from the
// debris, which is looked for a frame later.
TEST_F(LightningDefenseTest, ADestroyedFactoryLeavesItsBodyAsDebrisAndTheRegistry) {
  Factory* f = MakeFactory({10, 10}, 6);
  // This mass is to be shared out among the shards; their sum is compared with it below.
  f->gameObject()->AddComponent<Rigidbody>()->SetMass(8.0f);
  GameObject* body = GameObject::CreateChild("Body", *f->gameObject());
  body->AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
  body->AddComponent<MeshRenderer>();
  body->AddComponent<MeshShatter>();
  registry->Register(*f);
  int removed = 0;
  // Counts removals of this factory alone, so a second notice for it would show up as 2.
  registry->OnObstacleRemoved.Add([&](IObstacle* o) { removed += o == f ? 1 : 0; });
  Frame();
  f->Destroy(Vector3::zero());
  // Checked before another frame is stepped: the listeners must have been told by the time Destroy
  // returns.
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Tree), 0);
  EXPECT_EQ(buildings->GetBuildingInTile(10, 10), nullptr);
  // The body breaks into debris beside where the factory stood, with its mass.
  Frame();
  float mass = 0.0f;
  int pieces = 0;
  for (MeshShatter* piece : FindObjectsOfType<MeshShatter>()) {
    if (piece->gameObject()->name().rfind("Body piece", 0) != 0) continue;
    ++pieces;
    EXPECT_EQ(piece->gameObject()->layer(), 13);
    // The shards go to the parent that buildings are placed under, so they don't depend on the
    // destroyed factory.
    EXPECT_EQ(piece->gameObject()->parent(), buildings->instanceParent.Get());
    ASSERT_NE(piece->GetComponent<Rigidbody>(), nullptr);
    mass += piece->GetComponent<Rigidbody>()->mass();
  }
  EXPECT_GT(pieces, 1);
  EXPECT_NEAR(mass, 8.0f, 1e-3f);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// The two rods already meet the wanted count of 2, so the spawner has nothing to add. It notices
// this at its first check, between 9.9 s and 10.1 s, and stops without placing a third.
TEST_F(LightningDefenseTest, ASpawnerAtItsCountStopsAtItsFirstCheckAfterTenSeconds) {
  Rod({8, 8});
  Rod({20, 20});
  GameObject* g = GameObject::Create("Spawner");
  auto* spawner = g->AddComponent<ObstacleSpawner>();
  spawner->obstacleManager = registry;
  spawner->obstacleType = ::DisasterType::Lightning;
  spawner->spawnType = ObstacleSpawner::SpawnType::SpawnToCount;
  spawner->count = 2;
  Run(9.9f);
  EXPECT_FALSE(spawner->Stopped());
  Run(0.2f);
  EXPECT_TRUE(spawner->Stopped());
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Lightning), 2);
}

}  // namespace

namespace {

// Each authored mistake in a defense names its data file and the field.
TEST_F(LightningDefenseTest, AuthoredDefenseMistakesNameTheirFileAndField) {
  // One mistake: make puts it on an empty template, and field is the piece of text that the logged
  // error must contain.
  struct Case {
    const char* name;
    const char* field;
    std::function<void(GameObject&)> make;
  };
  // Three rod cases build the same bare rod and look for different fields, so a single Validate
  // has to report all its gaps and not stop at the first.
  const Case cases[] = {
      {"template without a building", "ObstacleManager.obstacleTemplates[Meteor]",
       [](GameObject& g) {
         GameObject& plain = Templates::CreateEmpty("PlainMeteorDefense");
         auto* m = g.AddComponent<ObstacleManager>();
         m->obstacleTemplates.entries.push_back({::DisasterType::Meteor, &plain});
       }},
      {"rod template without a rod", "ObstacleManager.obstacleTemplates[Lightning]",
       [](GameObject& g) {
         GameObject& plain = Templates::CreateEmpty("PlainRod");
         g.AddComponent<ObstacleManager>()->obstacleTemplates.entries.push_back({::DisasterType::Lightning, &plain});
       }},
      {"factory without a shatter body", "Factory: no shatter body", [](GameObject& g) { g.AddComponent<Factory>(); }},
      {"factory radius", "Factory.influenceRadius",
       [](GameObject& g) {
         // The shatter body is supplied, so the radius is what this case leaves wrong.
         GameObject::CreateChild("Body", g)->AddComponent<MeshShatter>();
         g.AddComponent<Factory>()->influenceRadius = 0;
       }},
      {"rod without a body", "LightningRod.shatterTool", [](GameObject& g) { g.AddComponent<LightningRod>(); }},
      {"rod without a joint", "LightningRod.baseJoint", [](GameObject& g) { g.AddComponent<LightningRod>(); }},
      {"rod without water contact", "LightningRod.waterContactTrigger",
       [](GameObject& g) { g.AddComponent<LightningRod>(); }},
      {"rod radius", "LightningRod.influenceRadius",
       [](GameObject& g) { g.AddComponent<LightningRod>()->influenceRadius = 0; }},
      {"rod height", "LightningRod.minHeight", [](GameObject& g) { g.AddComponent<LightningRod>()->minHeight = 0; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The running number keeps template names apart and ties the error to its file: the first case
    // must name templates/AuthoredDefense1.json.
    GameObject& t = Templates::CreateEmpty("AuthoredDefense" + std::to_string(++n));
    c.make(t);
    // Cleared after the mistake is made, so that only messages from Validate can satisfy the
    // checks.
    log->Clear();
    for (const auto& component : t.components()) component->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/AuthoredDefense" + std::to_string(n) + ".json"));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field));
  }
  // Spawning from the bad template places nothing and does not crash.
  registry->obstacleTemplates.entries = {{::DisasterType::Meteor, &Templates::CreateEmpty("PlainMeteorDefense2")},
                                         {::DisasterType::Lightning, &Templates::CreateEmpty("PlainRod2")}};
  // The entries were replaced by hand, so the table is built again before the registry spawns from
  // it.
  registry->obstacleTemplates.Build("test");
  log->Clear();
  EXPECT_EQ(registry->SpawnObstacle(::DisasterType::Meteor, {10, 10}, true, true), nullptr);
  EXPECT_EQ(registry->SpawnLightningRod(*Build(20, 20), true), nullptr);
  // One error for each refused spawn; both calls also return null, so callers must be ready for
  // that.
  EXPECT_EQ(log->Count(LogLevel::Error), 2);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Meteor) + registry->GetObstacleCount(::DisasterType::Lightning),
            0);
  // The refused building must not leave its tile taken.
  EXPECT_EQ(buildings->GetBuildingInTile(10, 10), nullptr);
}

}  // namespace

namespace {

// A placeholder answers for its type and position and throws on the rest, so code that takes it
// for a real defense fails at once instead of working with an invented radius or integrity.
TEST(ObstaclePlaceholderTest, KnowsItsTypeAndPlaceAndRefusesTheRest) {
  ObstaclePlaceholder p(::DisasterType::Fire, Vector3(32, 6, 32));
  EXPECT_EQ(p.DisasterType(), ::DisasterType::Fire);
  EXPECT_EQ(p.Position(), Vector3(32, 6, 32));
  EXPECT_THROW(p.InfluenceRadius(), std::logic_error);
  EXPECT_THROW(p.Integrity(), std::logic_error);
  EXPECT_THROW(p.Disabled(), std::logic_error);
  EXPECT_THROW(p.TakeDamage(1.0f, DamageType::Fire), std::logic_error);
  EXPECT_THROW(p.Destroy(Vector3::zero()), std::logic_error);
}

}  // namespace
