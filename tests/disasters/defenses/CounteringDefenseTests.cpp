// The defenses that work on their own (damper, turbine, water tower) with
// their meters, the missile defense, and the fire response's airplanes, in
// stepped game time on the flat test world.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../DisasterFixture.h"
#include "disasters/defenses/Airplane.h"
#include "disasters/defenses/FireResponseManager.h"
#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/Missile.h"
#include "disasters/defenses/MissileLauncher.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/defenses/TunedMassDamper.h"
#include "disasters/defenses/WaterTower.h"
#include "disasters/defenses/WindTurbine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/SceneTweens.h"
#include "toolkit/tween/TransformTweens.h"
#include "water/glue/MaintainFluidLevel.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/props/PropManager.h"
#include "world/records/AutoRotate.h"

namespace {

// Adds an obstacle registry and effect templates to the disaster fixture, plus the helpers that
// the launcher and airplane fixtures build on. Place makes a finished defense that is known to the
// registry, and Until measures how long a state takes to arrive.
class DefenseKindTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    registry = GameObject::Create("Obstacles")->AddComponent<ObstacleManager>();
    registry->world = world;
    registry->buildingManager = buildings;
    registry->disasterManager = manager;
    // Enabled again now that it knows its disaster manager, so that it routes.
    registry->SetEnabled(false);
    registry->SetEnabled(true);
    recorder->Template(EffectType::MidairExplosion);
    recorder->Template(EffectType::Splash);
    // This template carries a modifier because a destroyed water tower sets the strength and size
    // of the water it releases on it, and the test reads them back from there.
    GameObject& water = recorder->Template(EffectType::HydrixAddFluid);
    water.AddComponent<HYDRIX::HydrixModifier>()->SetSize(Vector3(1, 1, 1));
  }

  // Builds a finished defense in a fixed order: the object stays inactive while its fields and
  // ring are wired, then it is activated, set up and registered. Registration comes last because
  // it is what lets the registry send disasters to the defense. A test that needs further parts
  // adds them to the returned component before its first Frame.
  template <class T>
  T* Place(const Vector3& at, int width = 1, int length = 1) {
    GameObject* g = GameObject::Create(std::string("Defense") + std::to_string(++placed_));
    g->transform().SetPosition(at);
    g->SetActive(false);
    auto* d = g->AddComponent<T>();
    d->isSceneBuilding = true;
    d->maxIntegrity = 10.0f;
    d->width = width;
    d->length = length;
    d->instanceData.constructionState = City::BuildingConstructionState::Complete;
    d->buildingManager = buildings;
    d->obstacleManager = registry;
    d->effectManager = recorder->service;
    GameObject* ring = GameObject::Create("Ring");
    ring->transform().SetParent(&g->transform(), false);
    ring->AddComponent<ParticleSystem>();
    d->ringParticleSystemManager = ring->AddComponent<ParticleSystemManager>();
    g->SetActive(true);
    d->Setup(nullptr);
    // Setup was called with a null manager, so the reference is assigned again afterwards; defense
    // levels are read from this building manager.
    d->buildingManager = buildings;
    registry->Register(*d);
    return d;
  }

  // Seconds of stepped time until `done` holds (at most `limit`).
  template <class F>
  float Until(F done, float limit, float dt = 0.02f) {
    // Time moves in whole steps, so the result is a multiple of dt and can pass the limit by up to
    // one step. A result near the limit may mean that the state was not reached, so callers check
    // the state again. If it holds at the start, the result is 0 and no frame runs.
    float t = 0.0f;
    while (!done() && t < limit) {
      Frame(dt);
      t += dt;
    }
    return t;
  }

  ObstacleManager* registry = nullptr;
  int placed_ = 0;
};

// ------------------------------------------------------------------ meters

TEST_F(DefenseKindTest, TurbineMeterFillsByCategoryAndDefenseLevel) {
  struct Case {
    int level, category;
    float seconds;  // from the first count to disabled; 0: never
  };
  // Category times seconds is constant within a level: 5 x 2 = 1 x 10 = 10 at level 0, and about
  // 21.7 at level 3 (5 x 4.35, 1 x 21.74). A higher defense level thus stretches the time, and
  // level 4 leaves the turbine running for good.
  const Case cases[] = {{0, 5, 2.0f}, {0, 1, 10.0f}, {3, 5, 4.35f}, {3, 1, 21.74f}, {4, 5, 0.0f}, {4, 1, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " category " + std::to_string(c.category));
    buildings->defenseLevel.SetValue(c.level);
    auto* turbine = Place<WindTurbine>({10, 1, 10});
    turbine->disasterManager = manager;
    Frame();  // its start: the ring silent
    TestKind* tornado = Spawn(DisasterType::Tornado, c.category, {11, 1, 10});
    // Waits for the ring before timing, since the turbine notices a tornado at its next check and
    // not at the spawn. Without this the delay would be added to the measured fill time.
    Until([&] { return turbine->RingEmitting(); }, 2.0f);
    ASSERT_TRUE(turbine->RingEmitting());
    EXPECT_FLOAT_EQ(turbine->OverwhelmRate(), static_cast<float>(c.category));
    // The limit of 30 s lies above the longest fill of 21.74 s, so at level 4 a turbine that is
    // still running has outlasted the slowest of the other cases.
    const float t = Until([&] { return turbine->Disabled(); }, 30.0f);
    if (c.seconds > 0.0f)
      EXPECT_NEAR(t, c.seconds, 0.05f);
    else
      EXPECT_FALSE(turbine->Disabled());
    // Both the tornado and the turbine go before the next case, or the next turbine would start
    // with an old tornado in range.
    tornado->Dismiss(true);
    Object::Destroy(turbine->gameObject());
    Frame();
  }
}

TEST_F(DefenseKindTest, AStrikeKnocksOutEvenAnUnbreakableTurbineFor15Seconds) {
  buildings->defenseLevel.SetValue(4);
  auto* turbine = Place<WindTurbine>({10, 1, 10});
  turbine->disasterManager = manager;
  Spawn(DisasterType::Tornado, 5, {11, 1, 10});
  // Longer than the 2 s in which a category 5 tornado disables a level 0 turbine, so the assertion
  // below confirms that level 4 really holds before the strike.
  Run(3.0f);
  ASSERT_FALSE(turbine->Disabled());
  turbine->Strike(2);
  EXPECT_TRUE(turbine->Disabled());
  EXPECT_TRUE(turbine->forceDisable);
  Run(14.0f, 0.02f);
  EXPECT_TRUE(turbine->Disabled());
  // 16.5 s after the strike in all. The outage of 15 s is counted from when the ring stops, a
  // little later than the strike itself, hence the margin.
  Run(2.5f, 0.02f);  // the ring stopped at the check after the strike
  EXPECT_FALSE(turbine->Disabled());
  EXPECT_FALSE(turbine->forceDisable);
  Run(20.0f, 0.05f);  // unbreakable again, still holding the tornado
  EXPECT_FALSE(turbine->Disabled());
  EXPECT_TRUE(turbine->RingEmitting());
}

TEST_F(DefenseKindTest, OnlyTheClosestDamperCountsAQuakeButBothShelter) {
  // The quake at x = 11 is 1 unit from this damper and 3 from the other. Both are in reach, but
  // the load goes to the nearer one alone, so two dampers do not share it or count it twice.
  auto* near = Place<TunedMassDamper>({10, 1, 10});
  auto* far = Place<TunedMassDamper>({14, 1, 10});
  near->disasterManager = far->disasterManager = manager;
  Spawn(DisasterType::Earthquake, 3, {11, 1, 10});
  Run(1.1f);
  EXPECT_TRUE(near->RingEmitting());
  EXPECT_GT(near->overwhelmRate, 0.0f);
  EXPECT_FALSE(far->RingEmitting());
  EXPECT_EQ(far->overwhelmRate, 0.0f);
  // Each shelters its own zone, the edge included.
  const float r = near->InfluenceRadius();
  EXPECT_TRUE(TunedMassDamper::Shelters(*registry, {10 - r, 1, 10}));
  EXPECT_TRUE(TunedMassDamper::Shelters(*registry, {14 + r, 1, 10}));
  EXPECT_FALSE(TunedMassDamper::Shelters(*registry, {14.5f + r, 1, 10}));
  // The point at 14 + r lies outside the first damper's zone, so once the second is disabled
  // nothing covers it.
  far->disabled.SetValue(true);
  EXPECT_FALSE(TunedMassDamper::Shelters(*registry, {14 + r, 1, 10}));
  // The weight alone: full at the centre, nothing at quake + damper radius.
  EXPECT_FLOAT_EQ(TunedMassDamper::RateOf(0.0f, 6.0f, 6.5f, 3), 3.0f);
  // The weight falls off with distance over the sum of the two radii: 6.25 is half of 6 + 6.5 =
  // 12.5, so category 4 counts as 4 x 0.5 = 2.
  EXPECT_FLOAT_EQ(TunedMassDamper::RateOf(6.25f, 6.0f, 6.5f, 4), 2.0f);
  EXPECT_FLOAT_EQ(TunedMassDamper::RateOf(12.5f, 6.0f, 6.5f, 5), 0.0f);
}

TEST_F(DefenseKindTest, WaterTowerFillsFromWhatItRemovesDrainsAndReleasesIt) {
  auto* tower = Place<WaterTower>({10, 1, 10}, 2, 2);
  GameObject* box = GameObject::Create("Drain");
  box->transform().SetParent(&tower->transform(), false);
  tower->hydrixModifier = box->AddComponent<HYDRIX::HydrixModifier>();
  tower->hydrixModifier->SetSize(Vector3(1, 1, 1));
  Frame();
  // The size was set to 1 above; the tower has given its drain its own size by the end of the
  // first frame.
  EXPECT_FLOAT_EQ(tower->hydrixModifier->Size().x, 6.0f);

  // A negative delta is water taken away, and its amount goes into the fill: 0.3 removed raises
  // fillAmount by 0.3. The ring shows whether the last delta counted as work, so the trace below
  // switches it off and leaves the fill as it was.
  tower->OnFluidDelta(-0.3f);
  EXPECT_NEAR(tower->fillAmount, 0.3f, 1e-6f);
  EXPECT_TRUE(tower->RingEmitting());
  tower->OnFluidDelta(-0.05f);  // a trace is no work
  EXPECT_NEAR(tower->fillAmount, 0.3f, 1e-6f);
  EXPECT_FALSE(tower->RingEmitting());

  // Filled: off, its ring silent so that it drains, back on after 15 s.
  for (int i = 0; i < 3; ++i) tower->OnFluidDelta(-0.3f);
  ASSERT_TRUE(tower->Disabled());
  EXPECT_FLOAT_EQ(tower->fillAmount, 1.0f);
  EXPECT_FALSE(tower->RingEmitting());
  EXPECT_FALSE(tower->hydrixModifier->enabled());
  tower->OnFluidDelta(-0.3f);  // a disabled tower does no work
  EXPECT_FALSE(tower->RingEmitting());
  const float t = Until([&] { return !tower->Disabled(); }, 20.0f);
  EXPECT_NEAR(t, 15.0f, 0.05f);
  EXPECT_TRUE(tower->hydrixModifier->enabled());

  // Destroyed half full: half its water comes down over its width.
  tower->OnFluidDelta(-0.5f);
  tower->Destroy(Vector3::zero());
  const std::vector<GameObject*> waters = recorder->Requested(EffectType::HydrixAddFluid);
  // Asserted, not just expected, because back() on an empty vector is undefined. It also shows
  // that the destroyed tower asks for its water once.
  ASSERT_EQ(waters.size(), 1u);
  const GameObject* water = waters.back();
  const auto* added = water->GetComponent<HYDRIX::HydrixModifier>();
  EXPECT_NEAR(added->strength, 0.5f * 1.0f, 1e-5f);
  // The released water takes the tower's width of 2, not the template's size of 1.
  EXPECT_FLOAT_EQ(added->Size().x, 2.0f);
}

TEST_F(DefenseKindTest, AtTheMaximumLevelTheTowerNeverFillsAndKeepsTheLoweredLevel) {
  buildings->defenseLevel.SetValue(4);
  auto* tower = Place<WaterTower>({10, 1, 10});
  tower->maintainFluidLevel = tower->gameObject()->AddComponent<MaintainFluidLevel>();
  // A starting volume other than 0, so that the reset to 0 can be seen.
  tower->maintainFluidLevel->baselineFluidVolume = 5.0f;
  Frame();
  // Ten deltas of 0.5 make 5, five times what fills a tower at a lower level. Here the ring still
  // shows work, but the fill stays at 0.
  for (int i = 0; i < 10; ++i) tower->OnFluidDelta(-0.5f);
  EXPECT_FALSE(tower->Disabled());
  EXPECT_TRUE(tower->RingEmitting());
  Frame(0.02f);
  EXPECT_EQ(tower->fillAmount, 0.0f);
  EXPECT_EQ(tower->maintainFluidLevel->baselineFluidVolume, 0.0f);  // reset: it keeps the lowered level
}

TEST_F(DefenseKindTest, BladesFlyAsFastAsTheRotorTurned) {
  EXPECT_NEAR(WindTurbine::BladeSpeed(90.0f), 9.42f, 0.005f);
  // Twice the turn rate gives less than twice the speed: 90 degrees a second gives 9.42, and 180
  // gives 15, not 18.84. A rotor turning backwards gives 0, not a negative speed.
  EXPECT_FLOAT_EQ(WindTurbine::BladeSpeed(180.0f), 15.0f);
  EXPECT_FLOAT_EQ(WindTurbine::BladeSpeed(-30.0f), 0.0f);
  // A destroyed turbine flings the parts named "Blade" along their vane.
  auto* turbine = Place<WindTurbine>({20, 1, 20});
  GameObject* rotor = GameObject::Create("Rotor");
  rotor->transform().SetParent(&turbine->transform(), false);
  auto* spin = turbine->gameObject()->AddComponent<TweenRotorSpeed>();
  spin->rotator = rotor->AddComponent<City::AutoRotate>();
  spin->rotator->speed = 90.0f;
  turbine->tweenRotorSpeed = spin;
  float x = 20.0f;
  for (const char* name : {"Blade1", "Housing"}) {
    GameObject* part = GameObject::Create(name);
    part->transform().SetParent(&rotor->transform(), false);
    // The parts sit at x = 28 and x = 36, high up, with gravity off. Nothing touches or pulls
    // them, so the speed they have after Destroy comes from the fling.
    part->transform().SetPosition(Vector3(x += 8.0f, 30, 20));
    auto* body = part->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    part->AddComponent<BoxCollider>();
    turbine->separableObjects.emplace_back(part);
  }
  Frame();
  // Set again because the rotor tween has had a frame to write its own value to the rotator.
  // Destroy takes the blade speed from the rotator, and 9.42 needs 90.
  spin->rotator->speed = 90.0f;
  // The handles are copied before the turbine is destroyed, because its list goes with it. They
  // also tell afterwards whether the parts outlived the turbine.
  Handle<GameObject> blade = turbine->separableObjects[0], housing = turbine->separableObjects[1];
  City::AutoRotate* turning = spin->rotator.Get();
  turbine->Destroy(Vector3::zero());
  EXPECT_FALSE(turning->enabled());
  Frame(0.02f);
  ASSERT_TRUE(blade.IsAlive() && housing.IsAlive());
  // The name decides: the part called "Blade1" leaves at the rotor's speed, while "Housing" comes
  // loose without a push.
  EXPECT_NEAR(blade->GetComponent<Rigidbody>()->velocity().magnitude(), 9.42f, 0.05f);
  EXPECT_NEAR(housing->GetComponent<Rigidbody>()->velocity().magnitude(), 0.0f, 0.05f);
}

TEST_F(DefenseKindTest, TheTurbineTurnsAwayFromTheNearestTornadoElseFollowsTheWind) {
  auto* turbine = Place<WindTurbine>({20, 1, 20});
  turbine->disasterManager = manager;
  turbine->windState = wind;
  wind->currentWind = Vector3(1, 0, 0);
  wind->windSpeed = 2.0f;
  GameObject* nacelle = GameObject::Create("Nacelle");
  nacelle->transform().SetParent(&turbine->transform(), false);
  turbine->tweenDirection = nacelle->AddComponent<TweenTransform>();
  turbine->tweenDirection->property = TweenTransform::Property::Rotation;
  auto* rotor = nacelle->AddComponent<City::AutoRotate>();
  rotor->speed = 90.0f;
  auto* spin = turbine->gameObject()->AddComponent<TweenRotorSpeed>();
  spin->rotator = rotor;
  // Both ends of the tween are 90, so the first frame cannot move the rotor off the speed that the
  // turbine then records as its baseSpeed.
  spin->from = spin->to = 90.0f;
  turbine->tweenRotorSpeed = spin;
  Frame();
  EXPECT_FLOAT_EQ(turbine->baseSpeed, 90.0f);
  // Called directly so that the new targets can be read at once, without waiting for the periodic
  // check. Wind speed 2 times baseSpeed 90 gives 180, and a wind toward +x is a yaw of 90.
  turbine->Check();
  EXPECT_FLOAT_EQ(spin->to, 180.0f);  // the wind's speed
  EXPECT_NEAR(turbine->tweenDirection->to.y, 90.0f, 1e-3f);
  Spawn(DisasterType::Tornado, 2, {20, 1, 15});  // south of it, and a farther one east
  Spawn(DisasterType::Tornado, 1, {26, 1, 20});
  turbine->Check();
  // The categories of the tornadoes in reach add up, 2 + 1 = 3, but the direction comes from the
  // nearest alone: the one to the south is 5 units away and the one to the east 6. The rotor
  // target of 450 equals 90 x (2 + 3), wind speed plus rate.
  EXPECT_FLOAT_EQ(turbine->OverwhelmRate(), 3.0f);
  EXPECT_FLOAT_EQ(spin->to, 450.0f);
  EXPECT_NEAR(turbine->tweenDirection->to.y, 0.0f, 1e-3f);  // facing away: north
}

// ------------------------------------------------------------ missile defense

class LauncherTest : public DefenseKindTest {
 protected:
  void SetUp() override {
    DefenseKindTest::SetUp();
    missileTemplate = &Templates::CreateEmpty("TestMissile");
    missileTemplate->AddComponent<Missile>();
    // Two meteors side by side stay two.
    (*manager->disasterTemplates.Find(DisasterType::Meteor))->GetComponent<TestKind>()->merges = false;
  }
  // A launcher with the two parts its work needs: the template it copies missiles from, and a
  // label for the countdown, which the first test reads as text.
  MissileLauncher* Launcher(const Vector3& at) {
    auto* l = Place<MissileLauncher>(at);
    l->missileTemplate = missileTemplate;
    GameObject* label = GameObject::Create("Countdown");
    label->transform().SetParent(&l->transform(), false);
    l->countdownLabel = label->AddComponent<Text>();
    return l;
  }
  // A meteor high in the sky over the point.
  TestKind* Meteor(const Vector3& at, float height = 40.0f) {
    // The launcher is picked during Spawn, before the meteor is lifted, so tests can read
    // queuedTarget right after this helper. The height matters later, when the launch is due.
    TestKind* m = Spawn(DisasterType::Meteor, 2, at);
    m->transform().SetPosition(Vector3(at.x, height, at.z));
    return m;
  }
  GameObject* missileTemplate = nullptr;
};

TEST_F(LauncherTest, QueuedForASecondThenFiredAndCountingDownFromFive) {
  MissileLauncher* l = Launcher({10, 1, 10});
  Frame();
  TestKind* m = Meteor({11, 1, 10});
  EXPECT_EQ(l->queuedTarget.Get(), m);
  EXPECT_TRUE(l->Disabled());  // a queued launcher is busy
  std::vector<std::string> shown;
  // 400 steps of 0.02 s make 8 s, enough for the second in the queue and the five second cooldown
  // after the launch.
  for (int i = 0; i < 400; ++i) {
    Frame(0.02f);
    if (shown.empty() || shown.back() != l->countdownLabel->text) shown.push_back(l->countdownLabel->text);
  }
  EXPECT_NE(l->LastMissile(), nullptr);
  // The first "1" is the second spent in the queue, and "5" to "1" is the cooldown after firing.
  // Because each change of text is recorded, the list also shows that the label keeps its last "1"
  // once the launcher is ready.
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "5", "4", "3", "2", "1"}));
  EXPECT_FALSE(l->Disabled());
}

TEST_F(LauncherTest, MeteorsGoToTheNextReadyLauncherAndTheEdgeAndLowOnesAreIgnored) {
  MissileLauncher* a = Launcher({10, 1, 10});
  MissileLauncher* b = Launcher({13, 1, 10});
  Frame();
  TestKind* first = Meteor({11, 1, 10});
  // The first launcher is busy with its queued target, so a second meteor at the same place goes
  // to the other one instead of being queued behind the first.
  TestKind* second = Meteor({11, 1, 10});
  EXPECT_EQ(a->queuedTarget.Get(), first);
  EXPECT_EQ(b->queuedTarget.Get(), second);
  Run(1.2f, 0.02f);
  ASSERT_TRUE(a->LastMissile() && b->LastMissile());
  // The missiles and meteors are removed so that neither disturbs the checks below, and 6 s then
  // outlast the five second cooldown, leaving both launchers ready.
  Object::Destroy(a->LastMissile());
  Object::Destroy(b->LastMissile());
  first->Dismiss(true);
  second->Dismiss(true);
  Run(6.0f, 0.05f);

  // Exactly at the radius: not countered.
  Meteor({10 - a->InfluenceRadius(), 1, 10});
  EXPECT_FALSE(a->queuedTarget.IsAlive());
  // At the world centre's height + 15: queued, then dropped.
  const float low = world->Center().y + MissileLauncher::MinLaunchHeight;
  Meteor({9, 1, 10}, low);
  EXPECT_TRUE(a->queuedTarget.IsAlive());
  // This launcher has fired before, so its last missile is compared with this reading and not with
  // null.
  const GameObject* before = a->LastMissile();
  Run(1.2f, 0.02f);
  EXPECT_EQ(a->LastMissile(), before);
  EXPECT_FALSE(a->queuedTarget.IsAlive());
  EXPECT_FALSE(a->Disabled());
}

TEST_F(LauncherTest, AQueuedMeteorMergedAwayLeavesTheLauncherReady) {
  MissileLauncher* l = Launcher({10, 1, 10});
  Frame();
  TestKind* m = Meteor({11, 1, 10});
  // Dismissed while it waits in the queue. After the second is up the launcher finds no target,
  // fires nothing and is ready again, instead of staying busy with a meteor that is gone.
  m->Dismiss(true);
  Run(1.2f, 0.02f);
  EXPECT_EQ(l->LastMissile(), nullptr);
  EXPECT_FALSE(l->queuedTarget.IsAlive());
  EXPECT_FALSE(l->Disabled());
}

TEST_F(LauncherTest, AtTheMaximumLevelPerfectAimFiresInTheSpawnFrame) {
  buildings->defenseLevel.SetValue(4);
  MissileLauncher* l = Launcher({10, 1, 10});
  l->perfectAimAtMaxDefenseLevel = true;
  Frame();
  Meteor({11, 1, 10});
  // No frame has run since the spawn, so the launcher fired without the second in the queue. Its
  // cooldown is also 1 s here instead of five.
  EXPECT_NE(l->LastMissile(), nullptr);
  EXPECT_FLOAT_EQ(l->cooldownTimer, 1.0f);
}

TEST_F(LauncherTest, AStruckLauncherNeitherFiresNorCountsDownFor15Seconds) {
  MissileLauncher* l = Launcher({10, 1, 10});
  Frame();
  Meteor({11, 1, 10});
  // Struck with a target in the queue. The outage stops the queue time too, so nothing is fired in
  // the first 14 s; by 16.5 s the launcher is back and has launched.
  l->Strike(3);
  Run(14.0f, 0.05f);
  EXPECT_EQ(l->LastMissile(), nullptr);
  EXPECT_TRUE(l->Disabled());
  Run(2.5f, 0.05f);
  EXPECT_NE(l->LastMissile(), nullptr);
}

TEST_F(LauncherTest, AMissileWithoutAMeteorExplodesAfterHalfASecond) {
  GameObject* g = Instantiate(*missileTemplate, Vector3(5, 5, 5), Quaternion::identity());
  g->SetActive(true);
  // A handle, because the missile destroys itself during the run and a plain pointer would be left
  // dangling. The checks at 0.46 s and 0.56 s enclose the half second.
  Handle<Missile> missile(g->GetComponent<Missile>());
  missile->disasterManager = manager;
  missile->effectManager = recorder->service;
  Run(0.46f, 0.02f);
  EXPECT_TRUE(missile.IsAlive());
  Run(0.1f, 0.02f);
  EXPECT_FALSE(missile.IsAlive());
  EXPECT_EQ(recorder->Count(EffectType::MidairExplosion), 1u);
}

TEST_F(LauncherTest, AMissileHomesOnTheClosestMeteorAndAllBlowUpOnDelay) {
  TestKind* m = Meteor({40, 1, 10}, 40.0f);
  GameObject* g = Instantiate(*missileTemplate, Vector3(10, 2, 10), Quaternion::identity());
  g->SetActive(true);
  Handle<Missile> missile(g->GetComponent<Missile>());
  missile->disasterManager = manager;
  missile->effectManager = recorder->service;
  Run(0.4f, 0.02f);
  // Checked before the half second after which a missile without a meteor explodes. It is still
  // alive 0.4 s later, well past that time, because it has a target.
  ASSERT_TRUE(missile.IsAlive());
  EXPECT_EQ(missile->target.Get(), m);
  const Vector3 toMeteor = (m->transform().position() - missile->transform().position()).normalized();
  EXPECT_LT(Vector3::Angle(missile->transform().up(), toMeteor), 2.0f);
  // The component acts by existing, with no reference to the missile. The explosion comes between
  // 0.4 and 0.5 s after it was added.
  GameObject::Create("Clear")->AddComponent<ClearMissilesOnDelay>();
  Run(0.4f, 0.02f);
  EXPECT_TRUE(missile.IsAlive());
  Run(0.1f, 0.02f);
  EXPECT_FALSE(missile.IsAlive());
}

TEST_F(LauncherTest, TheMissileClimbsThenAimsItsUpAxisAtTheMeteor) {
  const Vector3 up = Vector3::up();
  // The second argument blends the aim: at 1 the missile points straight up whatever the target,
  // at 0 fully toward it. The result turns the missile's up axis, not its forward axis, onto that
  // direction.
  EXPECT_LT(Vector3::Angle(Missile::Aim({10, 0, 0}, 1.0f) * up, up), 0.01f);
  EXPECT_LT(Vector3::Angle(Missile::Aim({10, 0, 0}, 0.0f) * up, Vector3::right()), 0.01f);
  // Straight above or below: no look rotation, yet a sound aim.
  const Quaternion above = Missile::Aim({0, 10, 0}, 0.0f);
  EXPECT_FALSE(std::isnan(above.w));
  EXPECT_LT(Vector3::Angle(above * up, up), 0.01f);
  EXPECT_LT(Vector3::Angle(Missile::Aim({0, -10, 0}, 0.0f) * up, -up), 0.01f);
}

// ------------------------------------------------------------- fire response

class AirplaneTest : public DefenseKindTest {
 protected:
  void SetUp() override {
    DefenseKindTest::SetUp();
    GameObject& plane = Templates::CreateEmpty("TestAirplane");
    plane.AddComponent<Rigidbody>()->SetIsKinematic(true);
    plane.AddComponent<Airplane>();
    // Planes are copied from this template, so this is where it waits: past the map's edge at
    // negative z, 20 up.
    plane.transform().SetPosition(Vector3(16, 20, -20));
    props = GameObject::Create("Props")->AddComponent<City::PropManager>();
    props->world = world;
    props->propTemplates.entries.push_back({City::PropType::Airplane, &plane});
    // The list is filled first and built afterwards; a later change to the entries needs another
    // Build, as the authored airplane test does.
    props->propTemplates.Build("test props");
    response = GameObject::Create("Fire Response")->AddComponent<FireResponseManager>();
    response->disasterManager = manager;
    response->propManager = props;
    response->SetEnabled(false);
    // Switched off and on now that its managers are set, so that it connects to them when enabled,
    // as the registry above does.
    response->SetEnabled(true);
    response->SetAirplaneCount(2);
  }
  // Lights tiles from x = 4 to 23 and then goes on in the next row, so 21 fires from row 8 end at
  // tile (4, 9). Calls within a test use different rows, since the burning tiles are what is
  // counted. A failed assertion here leaves this helper but not the calling test.
  void Burn(int count, int row = 8) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(manager->RequestFire(City::MapTile(4 + i % 20, row + i / 20), 5.0f));
  }
  City::PropManager* props = nullptr;
  FireResponseManager* response = nullptr;
};

TEST_F(AirplaneTest, APlaneGoesWhenMoreThanTenTilesBurnAndOnlyOne) {
  // Ten burning tiles are the limit and do not send a plane; the eleventh, lit by the next call,
  // does.
  Burn(10);
  EXPECT_EQ(response->ActiveAirplaneCount(), 0);
  Burn(1, 12);
  EXPECT_EQ(response->ActiveAirplaneCount(), 1);
  Burn(5, 14);  // a second surge while it flies
  EXPECT_EQ(response->ActiveAirplaneCount(), 1);
  // A loss: the plane in the air is gone, and one of the two in stock with it.
  response->Remove(true);
  EXPECT_EQ(response->AirplaneCount(), 1);
  // With nothing in stock, 19 burning tiles do not bring a plane.
  response->SetAirplaneCount(0);
  Burn(3, 16);
  EXPECT_EQ(response->ActiveAirplaneCount(), 0);
}

TEST_F(AirplaneTest, NoPlaneDuringASetpiece) {
  GameObject& volcano = KindTemplate(DisasterType::Volcano);
  // The fixture's templates lack this disaster, so it is added and the table built again before
  // the spawn. The 12 fires below would otherwise be enough to send a plane.
  manager->disasterTemplates.entries.push_back({DisasterType::Volcano, &volcano});
  manager->disasterTemplates.Build("test");
  Spawn(DisasterType::Volcano, 1, {16, 1, 16});
  Burn(12);
  EXPECT_EQ(response->ActiveAirplaneCount(), 0);
}

TEST_F(AirplaneTest, NoPlaneOnceTheGameHasEnded) {
  GameObject::Create("Game")->AddComponent<FakeGameEnd>()->ended = true;
  Burn(12);
  EXPECT_EQ(response->ActiveAirplaneCount(), 0);
}

// Makes the contact handler callable, so a contact can be handed over directly without moving
// bodies into each other.
struct TestPlane : Airplane {
  using Airplane::OnCollisionEnter;
};

TEST_F(AirplaneTest, ContactsMakeAWreckExceptTheBorderAndRods) {
  GameObject* border = GameObject::Create("Border");
  border->SetLayer(19);
  GameObject* roof = GameObject::Create("Roof");
  roof->SetLayer(10);
  GameObject* rod = GameObject::Create("Rod");
  rod->SetLayer(10);
  // The rod has the same layer as the house, and the LightningRod component sits on its parent.
  // The plane therefore has to look up the hierarchy from the object it touched to tell the two
  // apart.
  rod->transform().SetParent(&roof->transform(), false);
  roof->AddComponent<LightningRod>();
  GameObject* house = GameObject::Create("House");
  house->SetLayer(10);
  GameObject* jet = GameObject::Create("Jet");
  jet->SetLayer(23);
  struct Case {
    const char* name;
    GameObject* other;
    // When set, the plane is already a wreck at the contact. A house turns a flying plane into a
    // wreck but removes a wreck at once, and another aircraft removes a flying plane without the
    // wreck stage.
    bool wreckFirst;
    bool wreck, gone;
  };
  const Case cases[] = {{"border", border, false, false, false},
                        {"rod", rod, false, false, false},
                        {"house", house, false, true, false},
                        {"aircraft", jet, false, false, true},
                        {"wreck on a house", house, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = GameObject::Create("Plane");
    g->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* plane = g->AddComponent<TestPlane>();
    plane->fireResponseManager = response;
    Frame();
    if (c.wreckFirst) plane->Destroy(Vector3::zero());
    Collision hit;
    hit.gameObject = c.other;
    plane->OnCollisionEnter(hit);
    EXPECT_EQ(plane->IsDestroyed(), c.wreck);
    // Destruction is carried out later, so the request is what can be read here; the frame below
    // then removes the object before the next case.
    EXPECT_EQ(g->isDestroyRequested(), c.gone);
    Frame();
  }
}

TEST_F(AirplaneTest, TheSprayPutsOutTheTilesItTouches) {
  // Burns x = 4 to 15 in row 10. The spray hangs over x = 9, and x = 15 is the far end that it
  // does not reach.
  Burn(12, 10);
  const City::MapTile centre(9, 10);
  ASSERT_NE(FireOn(centre), nullptr);
  GameObject* g = GameObject::Create("Spray");
  g->transform().SetPosition(world->GetWorldPositionFromTile(centre) + Vector3(0, 3, 0));
  auto* spray = g->AddComponent<ParticleSystem>();
  spray->main.startLifetime = MinMaxCurve(3.0f);
  spray->main.startSpeed = MinMaxCurve(0.5f);
  spray->main.gravityModifier = MinMaxCurve(1.0f);
  spray->main.simulationSpace = ParticleSystemSimulationSpace::World;
  spray->emission.rateOverTime = MinMaxCurve(200.0f);
  spray->shape.shapeType = ParticleSystemShapeType::Cone;
  spray->shape.radius = 0.5f;
  spray->collision.enabled = true;
  spray->collision.type = ParticleSystemCollisionType::World;
  spray->collision.collidesWith = LayerMask(1 << 8);
  // The tanker learns which tiles the drops hit through these messages; without them the spray
  // would fall and put out nothing. The 3 s lifetime gives the drops time to come down from 3
  // units up.
  spray->collision.sendCollisionMessages = true;
  auto* tanker = g->AddComponent<Airtanker>();
  tanker->world = world;
  tanker->disasterManager = manager;
  tanker->particleSystem = spray;
  tanker->particleSystemManager = g->AddComponent<ParticleSystemManager>();
  Frame();
  tanker->SetIsSpraying(true);
  Run(2.0f, 0.02f);
  EXPECT_EQ(FireOn(centre), nullptr);
  // Lit in the same call as the centre tile and still burning, so the centre was put out by the
  // spray and did not simply burn out.
  EXPECT_NE(FireOn(City::MapTile(15, 10)), nullptr);  // far from the spray
}

TEST_F(AirplaneTest, InRangeWeighsTheAngleOffTheNose) {
  const Vector3 at(0, 10, 0);
  const Vector3 nose = Quaternion::AngleAxis(15.0f, Vector3::up()) * Vector3::forward();
  // 15 degrees off the nose add 1.5 to the distance, giving 9.5, within 10; one unit farther makes
  // 10.5. The distance is horizontal: with the 10 units of height it would be 12.8 and the first
  // case would fail.
  EXPECT_TRUE(Airplane::InRange(at, nose, {0, 0, 8}, 10.0f));   // 8 + 1.5
  EXPECT_FALSE(Airplane::InRange(at, nose, {0, 0, 9}, 10.0f));  // 9 + 1.5
}

TEST_F(AirplaneTest, ALostPlaneCountsAndAWreckExplodesOnContact) {
  Burn(11);
  ASSERT_EQ(response->ActiveAirplaneCount(), 1);
  Airplane* plane = props->GetComponentInChildren<Airplane>();
  if (!plane) plane = FindFirstObjectOfType<Airplane>();
  ASSERT_NE(plane, nullptr);
  Handle<Airplane> h(plane);
  plane->integrity = 5.0f;
  plane->TakeDamage(6.0f, DamageType::Wind);
  EXPECT_TRUE(plane->IsDestroyed());
  // The first hit takes 6 from an integrity of 5 and makes a wreck; this second hit blows the
  // wreck up. The stock still drops just once, from 2 to 1.
  plane->TakeDamage(1.0f, DamageType::Meteor);
  EXPECT_EQ(response->ActiveAirplaneCount(), 0);
  EXPECT_EQ(response->AirplaneCount(), 1);
  Frame();
  EXPECT_FALSE(h.IsAlive());
}

TEST_F(AirplaneTest, SprayingChangesOnlyAtTheFiveSecondUpdate) {
  Burn(11);
  Airplane* plane = FindFirstObjectOfType<Airplane>();
  ASSERT_NE(plane, nullptr);
  GameObject* sprayObject = GameObject::Create("Spray");
  sprayObject->transform().SetParent(&plane->transform(), false);
  sprayObject->AddComponent<ParticleSystem>();
  auto* tanker = sprayObject->AddComponent<Airtanker>();
  tanker->particleSystemManager = sprayObject->AddComponent<ParticleSystemManager>();
  tanker->particleSystem = sprayObject->GetComponent<ParticleSystem>();
  plane->airtanker = tanker;
  // Held still, so the plane stays where it is put and the range cannot change between the checks.
  plane->speed = 0.0f;
  Frame();
  const Vector3 fires = world->GetWorldPositionFromTile(manager->FireEpicenter());
  // Right over the fires and facing them: in range, yet no spray before
  // the next update.
  plane->transform().SetPosition(fires + Vector3(0, 10, -1));
  plane->transform().SetRotation(Quaternion::identity());
  // The body keeps its own position, so it is moved along with the transform; otherwise the
  // physics step could put the plane back.
  if (Rigidbody* b = plane->GetComponent<Rigidbody>()) b->SetPosition(fires + Vector3(0, 10, -1));
  Run(1.0f, 0.05f);
  EXPECT_TRUE(plane->InRange());
  EXPECT_FALSE(tanker->IsSpraying());
  // About 5.5 s since the plane was launched, which takes in its five second update.
  Run(4.5f, 0.05f);
  EXPECT_TRUE(tanker->IsSpraying());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- authoring

TEST_F(DefenseKindTest, TheTemplatesReadCleanlyAndBareOnesNameTheirMissingParts) {
  for (const char* name :
       {"TunedMassDamper", "WaterTower", "WindTurbine", "MissileLauncher", "Missile", "Props/Airplane"}) {
    SCOPED_TRACE(name);
    log->Clear();
    ASSERT_NE(Templates::Get(name), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
  }
  const auto* turbine = Templates::Get("WindTurbine")->GetComponent<WindTurbine>();
  ASSERT_EQ(turbine->separableObjects.size(), 3u);
  // A destroyed turbine flings the parts with this in their name, so a renamed blade would drop
  // without a push.
  for (const auto& blade : turbine->separableObjects) EXPECT_NE(blade->name().find("Blade"), std::string::npos);
  const auto* spray = Templates::Get("Props/Airplane")->GetComponentInChildren<ParticleSystem>(true);
  ASSERT_NE(spray, nullptr);
  EXPECT_TRUE(spray->collision.sendCollisionMessages);

  // A bare component and one field that its validation must name. Some components appear twice,
  // because one Validate run reports several missing parts.
  struct Case {
    const char* field;
    std::function<void(GameObject&)> make;
  };
  const Case cases[] = {
      {"TunedMassDamper.pinView", [](GameObject& g) { g.AddComponent<TunedMassDamper>(); }},
      {"WaterTower.hydrixModifier", [](GameObject& g) { g.AddComponent<WaterTower>(); }},
      {"WaterTower.maintainFluidLevel", [](GameObject& g) { g.AddComponent<WaterTower>(); }},
      {"WindTurbine.separableObjects", [](GameObject& g) { g.AddComponent<WindTurbine>(); }},
      {"WindTurbine.ringParticleSystemManager", [](GameObject& g) { g.AddComponent<WindTurbine>(); }},
      {"MissileLauncher.countdownLabel", [](GameObject& g) { g.AddComponent<MissileLauncher>(); }},
      {"MissileLauncher.missileTemplate", [](GameObject& g) { g.AddComponent<MissileLauncher>(); }},
      {"Airtanker.particleSystem", [](GameObject& g) { g.AddComponent<Airtanker>(); }},
      {"Airplane.airtanker", [](GameObject& g) { g.AddComponent<Airplane>(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The number keeps template names apart, and the expected message contains the file name made
    // from it, so an author can find the file to correct.
    GameObject& t = Templates::CreateEmpty("Bare" + std::to_string(++n));
    c.make(t);
    log->Clear();
    for (const auto& component : t.components()) component->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/Bare" + std::to_string(n) + ".json"));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field));
  }
}

}  // namespace

namespace {

// The authored defenses, copied into the world, work and fall apart cleanly.
TEST_F(LauncherTest, TheAuthoredDefensesCounterAndFallApartCleanly) {
  struct Case {
    const char* name;
    DisasterType disaster;
  };
  const Case cases[] = {{"TunedMassDamper", DisasterType::Earthquake},
                        {"WaterTower", DisasterType::Rain},
                        {"WindTurbine", DisasterType::Tornado},
                        {"MissileLauncher", DisasterType::Meteor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log->Clear();
    GameObject* g = Instantiate(*Templates::Get(c.name), Vector3(30, 1, 30), Quaternion::identity());
    auto* d = g->GetComponent<ObstacleBuilding>();
    ASSERT_NE(d, nullptr);
    d->isSceneBuilding = true;
    d->instanceData.constructionState = City::BuildingConstructionState::Complete;
    d->obstacleManager = registry;
    // This copy gets the building manager through Setup, so unlike in Place it is not assigned
    // again; registration still follows setup.
    d->Setup(buildings);
    registry->Register(*d);
    Frame();
    TestKind* k = c.disaster == DisasterType::Meteor ? Meteor({31, 1, 30}) : Spawn(c.disaster, 3, {31, 1, 30});
    Run(2.5f, 0.02f);
    // Launchers are judged by the missile they fired, the others by their ring. The water tower is
    // left out, since its ring answers to removed water and a spawned rain alone need not cause
    // any.
    if (auto* l = dynamic_cast<MissileLauncher*>(d)) {
      EXPECT_NE(l->LastMissile(), nullptr);
    } else if (c.disaster != DisasterType::Rain) {
      EXPECT_TRUE(d->RingEmitting());
    }
    Handle<GameObject> h(g);
    d->TakeDamage(1e6f, DamageType::Wind);
    Run(3.0f, 0.05f);
    EXPECT_FALSE(h.IsAlive());
    // The destroyed defense must have left the registry too, or later disasters would be sent to
    // an object that is gone.
    EXPECT_EQ(registry->GetObstacleCount(c.disaster), 0);
    k->Dismiss(true);
    Run(0.5f, 0.05f);
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
  }
}

}  // namespace

namespace {

TEST_F(AirplaneTest, TheAuthoredAirplaneFliesToTheFiresAndSprays) {
  // Replaces the fixture's bare plane with the authored one, which has its own tanker. The old
  // entry is cleared first so that the type is not listed twice.
  props->propTemplates.entries.clear();
  props->propTemplates.entries.push_back({City::PropType::Airplane, Templates::Get("Props/Airplane")});
  props->propTemplates.Build("authored props");
  log->Clear();
  Burn(11);
  Airplane* plane = FindFirstObjectOfType<Airplane>();
  ASSERT_NE(plane, nullptr);
  Airtanker* tanker = plane->airtanker.Get();
  ASSERT_NE(tanker, nullptr);
  bool sprayed = false;
  // Allows up to 30 s for the flight and stops at the first spray, so the position checked below
  // is the one where spraying began.
  for (int i = 0; i < 1500 && !sprayed; ++i) {
    Frame(0.02f);
    // Requested again in each step, because a fire that went out during the flight would take away
    // the plane's target. The result is ignored, as tiles may still be burning.
    for (int k = 0; k < 20; ++k) manager->RequestFire(City::MapTile(4 + k, 8), 5.0f);  // keep them burning
    sprayed = tanker->IsSpraying();
  }
  EXPECT_TRUE(sprayed);
  EXPECT_LT((plane->transform().position() - plane->targetPosition).magnitude(), 20.0f);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

}  // namespace
