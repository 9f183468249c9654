/*
 * Follows buildings from the first hit to the last piece of debris. Damage lowers integrity, the
 * manager's regular pass heals, sends cranes or destroys what is dead or displaced, and Destroy
 * brings in the collapse queue, the effects, the fire system and explosions. The tests build
 * through the fixture's manager, act on a building directly, let frames run and read the outcome
 * from the recorder and the fakes. Runs of a little over a second are meant to hold one pass. A
 * building may be freed during such a run, so it is looked at afterwards through a Handle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BuildingFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshShatter.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/Counter.h"
#include "foundation/rules/Constants.h"
#include "toolkit/behaviours/ChangeLayerOnDelay.h"
#include "world/buildings/DestroyedBuildingView.h"

using City::SimpleBuildingBehaviour;
using Flags = City::SimpleBuildingBehaviour::DestructionFlags;

class Damage : public BuildingTest {
 protected:
  // A 1 x 1 building of one floor (integrity 50) from its own template.
  SimpleBuildingBehaviour* BuildWith(Flags flags, int category, int x = 10, int y = 10) {
    // BoxTemplate returns the first template made under a name, so flags and category must be part
    // of it.
    const std::string name = "Box_" + std::to_string(static_cast<int>(flags)) + "_" + std::to_string(category);
    // Has to come before Type, which asks for the same name with default flags and must find this
    // box.
    BoxTemplate(name, flags, category);
    // Slot 0 is overwritten, so a later Build with index 0 in the same test uses this box too.
    manager->buildingTypes[0] = Type(name, 1, 1);
    return Build(x, y, 0, 1);
  }
  static int Pieces() {
    int n = 0;
    for (MeshShatter* s : FindObjectsOfType<MeshShatter>())
      if (s->generation > 1) ++n;
    return n;
  }
};

TEST_F(Damage, MaxIntegrityGrowsWithTheFourthRootOfTheVolume) {
  struct Case {
    int volume;
    float integrity;
  };
  // The value is 50 times the fourth root, as a whole number: 16 gives 50 x 2 = 100, and 2 gives
  // 59.46, expected as 59.
  for (Case c : {Case{1, 50}, Case{2, 59}, Case{16, 100}, Case{90, 154}})
    EXPECT_EQ(SimpleBuildingBehaviour::MaxIntegrityFor(c.volume), c.integrity) << c.volume;
}

TEST_F(Damage, TheDefenseLevelTakesItsShare) {
  // Type 3 is 2 x 2 and this one is four high, so the volume is 16 and the integrity starts at
  // 100. Level 4 lets 0.28 of a hit through, which leaves 100 - 28 = 72.
  SimpleBuildingBehaviour* b = Build(10, 10, 3, 4);
  manager->defenseLevel.SetValue(4);
  b->TakeDamage(100, DamageType::Ground);
  EXPECT_NEAR(b->integrity, 72.0f, 1e-4f);
  // A negative hit heals by its full amount: 72 + 10, where a scaled one would add only 2.8.
  b->TakeDamage(-10, DamageType::Ground);
  EXPECT_NEAR(b->integrity, 82.0f, 1e-4f) << "healing is not scaled";
}

TEST_F(Damage, ASubsetTypeWithinASecondKeepsTheLastOne) {
  // Moves the clock past 1.5 seconds, so that the oldest earlier hit, at now - 1.5, doesn't fall
  // before the start.
  Run(3.0f);
  const float now = Time::time();
  const DamageType fireWind = DamageType::Fire | DamageType::Wind;
  struct Case {
    DamageType before;
    float ago;
    DamageType hit;
    DamageType expected;
    bool newTime;
  };
  // A hit that names only part of the last type, less than a second later, changes neither type
  // nor time. An equal type renews the time, and a wider or different one replaces both. None is
  // part of every type, so it leaves the record alone.
  for (Case c : {Case{fireWind, 0.5f, DamageType::Wind, fireWind, false},
                 Case{fireWind, 1.5f, DamageType::Wind, DamageType::Wind, true},
                 Case{DamageType::Wind, 0.5f, fireWind, fireWind, true},
                 Case{DamageType::Wind, 0.5f, DamageType::Wind, DamageType::Wind, true},
                 Case{DamageType::Wind, 0.5f, DamageType::Water, DamageType::Water, true},
                 Case{fireWind, 0.5f, DamageType::None, fireWind, false}}) {
    SimpleBuildingBehaviour* b = Build(10, 10);
    b->SetLastDamageType(c.before);
    b->SetLastDamageTime(now - c.ago);
    b->TakeDamage(10, c.hit);
    EXPECT_EQ(b->LastDamageType(), c.expected);
    // No frame runs inside the loop, so the clock still reads `now` and the times can be compared
    // exactly.
    EXPECT_EQ(b->LastDamageTime() == now, c.newTime);
    EXPECT_FLOAT_EQ(b->integrity, 40.0f) << "every hit lowers integrity";
    // Frees the tile for the next case, which builds on the same spot.
    manager->RemoveBuilding(*b, true);
  }
}

TEST_F(Damage, SceneBuildingsDieInTakeDamageCityBuildingsAtTheNextPass) {
  auto* scene = GameObject::Create("Tower")->AddComponent<SimpleBuildingBehaviour>();
  scene->isSceneBuilding = true;
  scene->maxIntegrity = 20;
  scene->width = scene->length = 1;
  scene->instanceData.x = scene->instanceData.y = 20;
  scene->instanceData.constructionState = City::BuildingConstructionState::Complete;
  // The fields above must be set first: Setup keeps the authored 20 only because isSceneBuilding
  // is already true.
  scene->Setup(manager);
  EXPECT_EQ(scene->maxIntegrity, 20.0f) << "authored integrity kept";
  scene->TakeDamage(25, DamageType::Wind);
  EXPECT_TRUE(scene->IsDestroyed());
  EXPECT_FALSE(manager->DoesTileHaveBuilding(20, 20));

  SimpleBuildingBehaviour* b = Build(10, 10);
  Handle<SimpleBuildingBehaviour> still(b);  // a destroyed building may already be freed
  Run(1.1f);
  // 60 against 50 leaves -10, yet the building stands until the manager's next pass finds it.
  b->TakeDamage(60, DamageType::Wind);
  EXPECT_FALSE(b->IsDestroyed());
  // If this were accepted, -10 + 30 would bring the building back to 20 before the pass could
  // remove it.
  b->TakeDamage(-30, DamageType::None);
  EXPECT_LE(b->integrity, 0.0f) << "a dead building takes no healing";
  Run(1.1f);
  EXPECT_TRUE(!still.Get() || still.Get()->IsDestroyed());
  EXPECT_EQ(manager->BuildingCount(), 0);
}

TEST_F(Damage, HealingMakesUpTheDeficitAfterAQuietSpellUnlessItBurns) {
  // A typed hit holds healing off for this long, which runs out well within the 2.2 seconds below.
  manager->recoverDamageWaitTime = 0.5f;
  SimpleBuildingBehaviour* b = Build(10, 10);
  b->TakeDamage(1, DamageType::Ground);
  Run(2.2f);
  EXPECT_FLOAT_EQ(b->integrity, 50.0f) << "1 of 2.5, never above the deficit";
  b->TakeDamage(10, DamageType::None);
  Run(1.05f);
  // 50 - 10 leaves 40, and one pass adds 2.5.
  EXPECT_FLOAT_EQ(b->integrity, 42.5f) << "damage of no type holds nothing off";
  // The fake now reports the building as burning, so the passes of the next two seconds must add
  // nothing.
  fire->burning.push_back(b);
  Run(2.0f);
  EXPECT_FLOAT_EQ(b->integrity, 42.5f);
}

TEST_F(Damage, FireballsOnePerSectorNoneAfterWater) {
  struct Case {
    Flags flags;
    int category;
    DamageType last;
    size_t fireballs;
  };
  const Flags burns = Flags::Breakable | Flags::Flammable;
  // Category 5 throws 9 and category 1 throws 1, twice the category less one, while category 0
  // throws none. An explosive building of category 5 throws only 5. Water anywhere in the last
  // damage type stops them all, even when mixed with wind.
  for (Case c : {Case{burns, 5, DamageType::Ground, 9}, Case{burns | Flags::Explosive, 5, DamageType::Ground, 5},
                 Case{burns, 1, DamageType::Ground, 1}, Case{burns, 0, DamageType::Ground, 0},
                 Case{burns, 5, DamageType::Water | DamageType::Wind, 0}}) {
    fire->fireballs.clear();
    SimpleBuildingBehaviour* b = BuildWith(c.flags, c.category);
    // The hit is small because it is there only to set the last damage type, which Destroy looks
    // at.
    b->TakeDamage(1, c.last);
    b->Destroy(Vector3::zero());
    Frames(2);
    ASSERT_EQ(fire->fireballs.size(), c.fireballs) << static_cast<int>(c.flags) << " " << c.category;
    for (size_t i = 0; i < fire->fireballs.size(); ++i) {
      const Vector3 v = fire->fireballs[i].velocity;
      // The speed of a fireball equals the category.
      EXPECT_NEAR(v.magnitude(), static_cast<float>(c.category), 1e-4f);
      // Each in its own sector of the circle, starting 45 degrees round.
      const float n = static_cast<float>(c.fireballs);
      float angle = std::atan2(v.x, v.z) * 57.29578f - 45.0f;
      while (angle < -180.0f / n) angle += 360.0f;
      // With the angle lifted to -180 / n or more, ball i has to lie within half a sector of 360 *
      // i / n. For nine balls, ball 1 must be within 20 degrees of 40.
      EXPECT_NEAR(angle, 360.0f * static_cast<float>(i) / n, 180.0f / n + 1e-3f);
    }
    Run(0.5f);
  }
  EXPECT_EQ(explosions->Effects().size(), 0u) << "no effect template here";
}

TEST_F(Damage, ABurntOutBuildingSinksUnlessRainHoldsFireBack) {
  SimpleBuildingBehaviour* b = BuildWith(Flags::Breakable, 1);
  Handle<GameObject> object(b->gameObject());
  b->TakeDamage(1, DamageType::Fire);
  b->Destroy(Vector3::zero());
  // Fire as the last damage keeps the building in one piece. It changes layer at once, and a
  // second later the object is still there and no pieces have been made.
  EXPECT_EQ(object->layer(), static_cast<int>(Constants::Layers::DestroyedNoCollide));
  EXPECT_EQ(Count(EffectType::Decal), 1u);
  EXPECT_EQ(Count(EffectType::Crumble), 1u);
  Run(1.0f);
  EXPECT_TRUE(object.IsAlive());
  EXPECT_EQ(Pieces(), 0);

  // With fire held back, the same damage ends in an ordinary collapse: the object is gone within
  // half a second and its pieces are left.
  fire->suppress = true;
  SimpleBuildingBehaviour* wet = BuildWith(Flags::Breakable, 1, 14, 14);
  Handle<GameObject> wetObject(wet->gameObject());
  wet->TakeDamage(1, DamageType::Fire);
  wet->Destroy(Vector3::zero());
  Run(0.5f);
  EXPECT_FALSE(wetObject.IsAlive());
  EXPECT_GE(Pieces(), 2);
}

TEST_F(Damage, APointOfImpactShattersAtOnceOthersWaitTheirTurn) {
  SimpleBuildingBehaviour* a = BuildWith(Flags::Breakable, 1, 6, 6);
  SimpleBuildingBehaviour* b = BuildWith(Flags::Breakable, 1, 10, 10);
  SimpleBuildingBehaviour* c = BuildWith(Flags::Breakable, 1, 14, 14);
  Handle<GameObject> ga(a->gameObject()), gb(b->gameObject()), gc(c->gameObject());
  // A zero vector gives no point of impact, so `a` and `b` have to queue. The point given for `c`
  // lies close to its centre and lets it break up without waiting.
  a->Destroy(Vector3::zero());
  b->Destroy(Vector3::zero());
  c->Destroy(c->transform().position() + Vector3(0.1f, 0.2f, 0));
  Frames(3);
  EXPECT_FALSE(gc.IsAlive()) << "hit at a point";
  EXPECT_TRUE(ga.IsAlive());
  EXPECT_EQ(queue->Count(), 2u);
  // Ten frames are enough for the queue to let one building go, but not two.
  Run(0.16f);
  EXPECT_FALSE(ga.IsAlive()) << "the first to ask goes first";
  EXPECT_TRUE(gb.IsAlive());
  Run(0.16f);
  EXPECT_FALSE(gb.IsAlive());
  // Smoke is asked for once per building, whether it had to queue or not.
  EXPECT_EQ(Count(EffectType::Smoke), 3u);
}

TEST_F(Damage, ExplosiveBreakablesGoAtOnceAndExplode) {
  SimpleBuildingBehaviour* bomb = BuildWith(Flags::Breakable | Flags::Explosive, 3, 10, 10);
  SimpleBuildingBehaviour* near = BuildWith(Flags::Breakable, 1, 11, 10);
  bomb->Destroy(Vector3::zero());
  // The explosive flag skips the queue even though no point of impact was given.
  EXPECT_EQ(queue->Count(), 0u);
  Frames(3);
  // The neighbour is one tile away, which is 2 units, well inside the radius of 6 that category 3
  // has.
  EXPECT_LT(near->integrity, near->maxIntegrity);
}

TEST_F(Damage, TheScrapeOfACollapseFollowsItsVolume) {
  SimpleBuildingBehaviour* b = BuildWith(Flags::Breakable, 1);
  b->Destroy(b->transform().position());
  Frames(2);
  const auto sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0]->volume(), 0.040f, 5e-4f);
  EXPECT_NEAR(sounds[0]->pitch(), 0.960f, 5e-4f);
  // The recorder adds a single scrape clip, so whichever one is picked can be compared with the
  // first.
  EXPECT_EQ(sounds[0]->clip(), effects->scrapeClips[0].shared());
}

TEST_F(Damage, DestroyRunsOnce) {
  SimpleBuildingBehaviour* b = BuildWith(Flags::Breakable | Flags::Flammable, 2);
  int removed = 0;
  manager->OnBuildingRemoved.Add([&](SimpleBuildingBehaviour*) { ++removed; });
  // The counter may hold a number from before this test, so only the difference is checked.
  const int before = Counter::Read("BuildingsDestroyed");
  b->Destroy(Vector3::zero());
  // This call has a point of impact and the first had none, so a repeat must be refused whichever
  // way the building is going down.
  b->Destroy(b->transform().position());  // a second contact in the same step
  Frames(2);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(Counter::Read("BuildingsDestroyed") - before, 1);
  // Three is one round for category 2; a second run of Destroy would add another.
  EXPECT_EQ(fire->fireballs.size(), 3u);
  EXPECT_EQ(Count(EffectType::Smoke), 1u);
}

TEST_F(Damage, DebrisSoundsByTheirSpeed) {
  // Slow contact scrapes and fast contact strikes. The volume depends on the speed as well, 0.525
  // at a speed of 0.5 and a full 1 at 20.
  const auto scrape = City::DestroyedBuildingView::SoundFor(0.5f);
  EXPECT_EQ(scrape.kind, City::BuildingSound::Scrape);
  EXPECT_NEAR(scrape.volume, 0.525f, 1e-6f);
  const auto impact = City::DestroyedBuildingView::SoundFor(20.0f);
  EXPECT_EQ(impact.kind, City::BuildingSound::Impact);
  EXPECT_NEAR(impact.volume, 1.0f, 1e-6f);
}

// --- Maintenance ---

TEST_F(Damage, MovedOrTurnedBuildingsDieAtTheNextPass) {
  // Without bodies physics can't shift the buildings, so the moves made below are the only ones.
  manager->addRigidbodies = false;
  struct Case {
    Vector3 move;
    float turn;
    bool fromOrigin;
    bool dies;
  };
  // Sideways 0.03 is too far but about 0.014 is not, and a turn of 3 degrees is too much but 1 is
  // not. A rise of 0.5 doesn't count. With an initialPosition of zero, even 0.5 sideways is let
  // pass.
  for (Case c : {Case{{0.03f, 0, 0}, 0, false, true}, Case{{0.01f, 0.5f, 0.01f}, 0, false, false},
                 Case{{}, 3.0f, false, true}, Case{{}, 1.0f, false, false}, Case{{0.5f, 0, 0}, 0, true, false}}) {
    SimpleBuildingBehaviour* b = Build(10, 10);
    if (c.fromOrigin) b->initialPosition = Vector3::zero();
    b->transform().SetPosition(b->transform().position() + c.move);
    b->transform().Rotate(Vector3::up(), c.turn);
    Handle<SimpleBuildingBehaviour> still(b);  // a destroyed building may already be freed
    Run(1.05f);
    const bool destroyed = !still.Get() || still.Get()->IsDestroyed();
    EXPECT_EQ(destroyed, c.dies) << c.move.x << " " << c.turn;
    // A survivor still holds the tile, so it is removed before the next case builds there.
    if (!destroyed) manager->RemoveBuilding(*b, true);
    Run(0.5f);
  }
}

TEST_F(Damage, StandingBuildingsStayPutUnderPhysics) {
  SimpleBuildingBehaviour* b = Build(10, 10, 5, 3);
  Run(3.0f);
  EXPECT_FALSE(b->IsDestroyed());
}

// A new building used to settle into its contact with the ground and slide
// by up to a few hundredths, enough for the maintenance to take it for moved.
TEST_F(Damage, ABlockOfNewBuildingsRestsWhereItWasPlaced) {
  std::vector<Handle<SimpleBuildingBehaviour>> block;
  // A hundred neighbouring tiles, with heights of 1 to 3 running in diagonals.
  for (int x = 4; x < 14; ++x)
    for (int y = 4; y < 14; ++y) block.emplace_back(Build(x, y, 0, 1 + (x + y) % 3));
  Run(3.5f);
  for (const auto& h : block) {
    ASSERT_NE(h.Get(), nullptr);
    const SimpleBuildingBehaviour& b = *h.Get();
    EXPECT_FALSE(b.IsDestroyed()) << b.instanceData.x << ", " << b.instanceData.y;
    // The limit is far below the 0.03 that gets a building destroyed, so a slide shows up here
    // before it starts to cost buildings.
    EXPECT_LT(Vector3::Distance(b.transform().position(), b.initialPosition), 1e-3f)
        << b.instanceData.x << ", " << b.instanceData.y;
  }
}

TEST_F(Damage, OneCraneAPassOnlyBelowThreeQuarters) {
  // A chance of 1 takes the luck out of it, and the wait of zero below lets healing begin at once.
  manager->craneChance = 1.0f;
  manager->recoverDamageWaitTime = 0.0f;
  SimpleBuildingBehaviour* high = Build(6, 6);
  SimpleBuildingBehaviour* low1 = Build(10, 10);
  SimpleBuildingBehaviour* low2 = Build(14, 14);
  high->TakeDamage(10, DamageType::Wind);  // 80 %
  low1->TakeDamage(20, DamageType::Wind);  // 60 %
  low2->TakeDamage(20, DamageType::Wind);
  Run(0.5f);
  // Both low buildings are at 60 %, but a single pass sends a single crane, and `low1` gets it.
  ASSERT_EQ(cranes->added.size(), 1u);
  EXPECT_EQ(cranes->added[0], low1);
  Run(1.0f);
  ASSERT_EQ(cranes->added.size(), 2u);
  // Three quarters of 50 is 37.5. `low1` started from 30 and gains 2.5 a pass, so it still
  // qualifies.
  EXPECT_EQ(cranes->added[1], low1) << "healing, still below 75 %";
  // The fake counts two cranes by now and never takes one back, so this limit is already reached.
  manager->maxCraneCount = 2;
  Run(1.0f);
  EXPECT_EQ(cranes->added.size(), 2u);
}

// --- Explosions ---

TEST_F(Damage, ExplosionsFallOffToNothingAtTheirEdge) {
  // Category 1 sits at the lower end of the range 2 to 10, and category 3 halfway up.
  EXPECT_FLOAT_EQ(explosions->GetExplosionRadius(3), 6.0f);
  EXPECT_FLOAT_EQ(explosions->GetExplosionRadius(1), 2.0f);
  SimpleBuildingBehaviour* centre = Build(10, 10);  // x 20.5..21.5
  SimpleBuildingBehaviour* edge = Build(13, 10);    // x 26.5..27.5
  const Vector3 c = centre->transform().position();
  manager->defenseLevel.SetValue(4);
  // The blast starts at the near face of `centre`. Its radius of 6 reaches from x 20.5 to 26.5,
  // exactly the near face of `edge`, where nothing is left of the damage.
  explosions->Explode(Vector3(20.5f, c.y, c.z), 3, 0.5f, DamageType::Ground,
                      City::ExplosionManager::ExplosionType::Surface);
  // The middle of 10 to 50 is 30, and defense level 4 lets 0.28 of it through: 8.4, leaving 41.6.
  EXPECT_NEAR(centre->integrity, 50.0f - 30.0f * 0.28f, 1e-3f) << "the midpoint damage, scaled by the building";
  EXPECT_FLOAT_EQ(edge->integrity, 50.0f);
}

TEST_F(Damage, AShockedCollapseSetsOffADischargeOfItsCategoryOnlyWhenOneIsAuthored) {
  SimpleBuildingBehaviour* b = BuildWith(Flags::Breakable | Flags::Shockable, 3);
  const Vector3 at = b->transform().position();
  b->Destroy(Vector3::zero());
  Frames(2);
  const auto discharges = Requested(EffectType::DisperseElectricity);
  ASSERT_EQ(discharges.size(), 1u);
  const auto* d = discharges[0]->GetComponent<FakeDischarge>();
  EXPECT_EQ(d->category, 3);
  EXPECT_TRUE(d->disableObstacles);
  EXPECT_LT(Vector3::Distance(discharges[0]->transform().position(), at), 1e-4f);

  std::erase_if(effects->effectTemplates.entries,
                [](const auto& e) { return e.key == EffectType::DisperseElectricity; });
  // The entries were changed in place, so the table is built again before the next collapse asks
  // it for the effect.
  effects->effectTemplates.Build("test");
  BuildWith(Flags::Breakable | Flags::Shockable, 3, 14, 14)->Destroy(Vector3::zero());
  Frames(2);
  // The one counted is still the first building's. The second collapse finds no template, makes
  // nothing and logs no error.
  EXPECT_EQ(Count(EffectType::DisperseElectricity), 1u) << "the disasters' discharge is not there yet: none";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(Damage, CollapseSmokeWaitsItsDrawnDelayUntilTheBuildingsTurn) {
  SimpleBuildingBehaviour* a = BuildWith(Flags::Breakable, 1, 6, 6);
  SimpleBuildingBehaviour* b = BuildWith(Flags::Breakable, 1, 10, 10);
  a->Destroy(Vector3::zero());
  b->Destroy(Vector3::zero());
  Frames(3);
  const auto smoke = Requested(EffectType::Smoke);
  // Both buildings are still in the queue, yet their smoke already exists, active, with a delay of
  // up to 5 seconds.
  ASSERT_EQ(smoke.size(), 2u);
  for (GameObject* s : smoke) {
    const float delay = s->GetComponent<ParticleSystem>()->main.startDelay.scalar;
    EXPECT_GE(delay, 0.0f);
    EXPECT_LE(delay, 5.0f);
    EXPECT_TRUE(s->activeSelf());
  }
  Run(0.4f);
  // Both turns have come within the 0.4 seconds, and each sets its smoke's delay to zero, so no
  // smoke trails behind its collapse.
  for (GameObject* s : smoke) EXPECT_EQ(s->GetComponent<ParticleSystem>()->main.startDelay.scalar, 0.0f);
}

TEST_F(Damage, FallingDebrisPuffsAndSoundsWhereItHits) {
  SimpleBuildingBehaviour* b = BuildWith(Flags::Breakable, 1);
  // Lifted by 3 units so that the pieces have a fall and land with some speed.
  b->transform().SetPosition(b->transform().position() + Vector3(0, 3, 0));
  b->Destroy(b->transform().position());
  Run(2.0f);
  EXPECT_GE(Count(EffectType::SmokePuff), 1u) << "a puff where a piece landed";
  for (GameObject* puff : Requested(EffectType::SmokePuff)) {
    // The recorder's template for this effect carries one burst, so the first entry exists.
    const float burst = puff->GetComponent<ParticleSystem>()->emission.bursts[0].time;
    EXPECT_GE(burst, 0.0f);
    EXPECT_LE(burst, 0.5f);
  }
  int sounding = 0;
  for (City::DestroyedBuildingView* v : FindObjectsOfType<City::DestroyedBuildingView>())
    if (const AudioSource* s = v->audioSource.Get(); s && s->clip()) {
      ++sounding;
      EXPECT_EQ(s->priority, 256);
      EXPECT_TRUE(s->clip() == effects->scrapeClips[0].shared() || s->clip() == effects->impactClips[0].shared());
    }
  // Not every piece has to sound. Those without a source or a clip are passed over above, but one
  // at least must have both.
  EXPECT_GE(sounding, 1);
}

// The debris of an explosion used to puff and sound all the same: its flag
// was set after the view had made its sound source.
TEST_F(Damage, TheDebrisOfAnExplosionFallsSilently) {
  SimpleBuildingBehaviour* bomb = BuildWith(Flags::Breakable | Flags::Explosive, 1);
  // The same fall as in the test before, so the silence can only come from the explosive flag.
  bomb->transform().SetPosition(bomb->transform().position() + Vector3(0, 3, 0));
  bomb->Destroy(bomb->transform().position());
  Run(2.0f);
  int views = 0;
  for (City::DestroyedBuildingView* v : FindObjectsOfType<City::DestroyedBuildingView>()) {
    ++views;
    EXPECT_FALSE(v->impactEffects);
    if (const AudioSource* s = v->audioSource.Get()) {
      EXPECT_EQ(s->clip(), nullptr);
    }
  }
  // With no views found, the loop above would pass without having checked anything.
  EXPECT_GE(views, 2) << "the pieces";
  EXPECT_EQ(Count(EffectType::SmokePuff), 0u);
}

// The pieces of a shattered building lie on the Destroyed layer, then by
// their delay, moving or not, go to DestroyedNoCollide, fall through the
// ground and leave the world below it with their bodies, views and decals.
TEST_F(Damage, SettledDebrisFallsThroughTheGroundAndLeavesTheWorld) {
  SimpleBuildingBehaviour* b = BuildWith(Flags::Breakable, 1);
  // Read before Destroy, after which the building may be freed and its position lost.
  const float ground = world->GetWorldPositionAtSurface(b->transform().position()).y;
  b->Destroy(b->transform().position() + Vector3(0.1f, 0.2f, 0));
  Run(1.0f);
  // Handles, because the pieces are expected to disappear while the test still holds them.
  std::vector<Handle<GameObject>> pieces;
  for (ChangeLayerOnDelay* c : FindObjectsOfType<ChangeLayerOnDelay>()) pieces.emplace_back(c->gameObject());
  ASSERT_GE(pieces.size(), 4u);
  pieces.front()->GetComponent<Rigidbody>()->Sleep();  // wedged: it never moves by itself
  for (const Handle<GameObject>& p : pieces) {
    EXPECT_EQ(p->layer(), static_cast<int>(Constants::Layers::Destroyed));
    EXPECT_GT(p->transform().position().y, ground - 0.5f) << "fresh debris rests on the ground";
  }
  // With the second already run this makes 7.6, just past the longest delay of 7.5. A piece whose
  // delay was short may have left the world by now, so dead handles are skipped.
  Run(6.6f);
  for (const Handle<GameObject>& p : pieces) {
    if (!p.IsAlive()) continue;
    EXPECT_EQ(p->layer(), static_cast<int>(Constants::Layers::DestroyedNoCollide)) << "by 1.5 x 5 s";
  }
  // Time for the last piece to change layer to fall out of the world as well.
  Run(6.0f);
  for (const Handle<GameObject>& p : pieces) EXPECT_FALSE(p.IsAlive()) << "below the world";
  // No body may be left over, not even that of the piece put to sleep.
  EXPECT_TRUE(FindObjectsOfType<Rigidbody>(true).empty());
  EXPECT_TRUE(FindObjectsOfType<City::DestroyedBuildingView>(true).empty());
  EXPECT_EQ(Count(EffectType::Decal), 0u);
}
