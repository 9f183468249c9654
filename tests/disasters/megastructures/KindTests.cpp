// The five kinds: what each adds to the megastructure's rule.
#include <gtest/gtest.h>

#include "MegastructureFixture.h"
#include "disasters/megastructures/DamMegastructure.h"
#include "disasters/megastructures/PlantMegastructure.h"
#include "disasters/megastructures/ShipMegastructure.h"
#include "disasters/megastructures/StadiumMegastructure.h"
#include "disasters/megastructures/TowerMegastructure.h"
#include "disasters/records/ElectricDischarge.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "foundation/rules/WorldExtensions.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/TweenBase.h"
#include "water/glue/FluidManager.h"
#include "water/hydrix/HydrixFloat.h"
#include "water/hydrix/HydrixSimulation.h"

namespace {

using Kinds = MegastructureTest;

// A copy of an authored megastructure, meeting the fake level once its
// services are set.
template <class T>
T* PlaceAuthored(MegastructureTest& test, const char* name, const Vector3& at, FakeLevel* level,
                 City::BuildingManager* buildings, const std::function<void(T&)>& configure = {}) {
  // The template is copied, never edited, so every test starts from the same authored values. A
  // wrong name leaves the pointer null: EXPECT_NE reports it but does not stop, and the next line
  // dereferences it.
  GameObject* source = Templates::Get(std::string("Megastructures/") + name);
  EXPECT_NE(source, nullptr);
  GameObject* g = Instantiate(*source, at, Quaternion::identity());
  auto* m = g->GetComponent<T>();
  // Each cast picks out one interface of the same FakeLevel, so whatever the megastructure asks of
  // any service ends up in one shared record whose order can be checked.
  m->gameState = static_cast<IGameEnd*>(level);
  m->gameTimer = static_cast<ILevelTimer*>(level);
  m->setpieceSequence = static_cast<ISetpieceSequence*>(level);
  m->growthTracker = static_cast<IGrowthTracker*>(level);
  m->levelEvents = static_cast<ILevelEvents*>(level);
  // Configuring comes after the services, so a test can replace them, and before Setup, so that
  // Setup runs on the final values. The test guards the default argument: calling an empty
  // std::function throws.
  if (configure) configure(*m);
  m->Setup(buildings);
  (void)test;
  return m;
}

// The tower keeps a water meter apart from its integrity. Until the meter is full, hits take
// nothing off; once it is full the tower is disabled for a while, and every damage type counts.
TEST_F(Kinds, OnlyWaterOpensTheTowerForAWhile) {
  auto* t = Place<TowerMegastructure>();
  Frame();
  t->TakeDamage(20.0f, DamageType::Fire);
  t->TakeDamage(20.0f, DamageType::Ground);
  EXPECT_EQ(t->integrity, 100.0f);
  EXPECT_GT(t->pinHideTime, 0.0f);  // the invulnerable pin shows
  EXPECT_EQ(recorder->Count(EffectType::DisperseElectricity), 0u);

  // Nine points leave the meter one short, so this pair of hits pins the threshold at exactly ten.
  t->TakeDamage(9.0f, DamageType::Water);
  EXPECT_FALSE(t->disabled.Value());
  t->TakeDamage(1.0f, DamageType::Water);  // ten points in all: full
  EXPECT_TRUE(t->disabled.Value());
  EXPECT_EQ(t->integrity, 100.0f);  // water alone does no harm
  // Filling the meter requests one discharge. It has to be the kind that disables obstacles, at
  // category 5, so both settings are read from the requested object itself.
  const std::vector<GameObject*> discharges = recorder->Requested(EffectType::DisperseElectricity);
  ASSERT_EQ(discharges.size(), 1u);
  EXPECT_TRUE(discharges[0]->GetComponent<ElectricDischarge>()->disableObstacles);
  EXPECT_EQ(discharges[0]->GetComponent<ScalableSystem>()->category, 5);

  // Five points take ten off, 100 to 90, because the hit is doubled as in the base's case without
  // a weakness.
  t->TakeDamage(5.0f, DamageType::Ground);  // every hit counts now
  EXPECT_FLOAT_EQ(t->integrity, 90.0f);
  // The two runs bracket the open time: still disabled after 14 s, working again by 15.5 s. The
  // same ground hit then leaves integrity at 90.
  Run(14.0f);
  EXPECT_TRUE(t->disabled.Value());
  Run(1.5f);
  EXPECT_FALSE(t->disabled.Value());
  t->TakeDamage(5.0f, DamageType::Ground);
  EXPECT_FLOAT_EQ(t->integrity, 90.0f);
  // Working again, it refuses the loss path's heal like any damage.
  level->SetState(ILevelTimer::Disabled);
  EXPECT_FLOAT_EQ(t->integrity, 90.0f);
  // Refusing the heal does not hold up the loss: the timeout still ends the level, and only once.
  EXPECT_EQ(level->Ends(), 1);
}

// The list is the ship's tilt, and it costs integrity only past a limit. The test brackets that
// limit between 40 degrees, which is free, and 60 degrees, which is not.
TEST_F(Kinds, AListingShipTakesItsListEverySecond) {
  auto* s = Place<ShipMegastructure>({20, 1, 20}, [](ShipMegastructure& ship) {
    // The fixture's 100 would be used up by the 120 points this test expects to lose. Place
    // applies this setting after its own defaults, so the 500 stands.
    ship.maxIntegrity = 500.0f;
    ship.weakness = DamageType::Fire;  // no doubling: the list alone
  });
  EXPECT_EQ(s->integrity, 500.0f);
  EXPECT_TRUE(buildings->AllBuildings().empty());  // not registered
  EXPECT_TRUE(Helpers::IsNonStationary(*s));
  s->transform().SetRotation(Quaternion::AngleAxis(40.0f, Vector3::right()));
  Run(1.0f);
  EXPECT_EQ(s->integrity, 500.0f);  // within its list
  s->transform().SetRotation(Quaternion::AngleAxis(60.0f, Vector3::right()));
  Run(2.0f);
  // Two seconds at 60 degrees cost about 120, or 60 a second. The tolerance of 1.5 allows for
  // where the frames fall against the damage ticks.
  EXPECT_NEAR(500.0f - s->integrity, 120.0f, 1.5f);
}

// The motor reverses on contact, but only with layers in the ship's collision mask. The wall sits
// on layer 10 because the mask is bit 10; with any other layer the ship would not turn.
TEST_F(Kinds, ATouchOnItsMaskTurnsTheShipsMotorAround) {
  auto* s = Place<ShipMegastructure>({20, 3, 20}, [](ShipMegastructure& ship) {
    ship.maxIntegrity = 500.0f;
    ship.collisionMask = 1 << 10;
    ship.gameObject()->AddComponent<BoxCollider>();
    // Without gravity the ship keeps its height of 3, level with the wall, and cannot drop under
    // it before they meet.
    ship.gameObject()->AddComponent<Rigidbody>()->SetUseGravity(false);
  });
  GameObject* wall = GameObject::Create("Quay");
  wall->SetLayer(10);
  wall->transform().SetPosition(Vector3(20, 3, 23));
  wall->AddComponent<BoxCollider>();
  ASSERT_TRUE(s->moveForward);
  // At 5 units a second the ship can cross the 3 units between the two centres inside the
  // one-second run.
  s->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 5));
  Run(1.0f);
  EXPECT_FALSE(s->moveForward);
}

// A hit that the dam survives must leave the barrier up; the fatal one takes it down. No frame
// runs between the hits and the checks, so the barrier, the setpiece and the end are all dealt
// with inside TakeDamage.
TEST_F(Kinds, TheDamDropsItsBarrierBeforeItFalls) {
  GameObject* barrier = GameObject::Create("Barrier");
  auto* d = Place<DamMegastructure>({20, 1, 20}, [&](DamMegastructure& dam) { dam.waterCollider = barrier; });
  d->TakeDamage(10.0f, DamageType::Water);
  EXPECT_TRUE(barrier->activeSelf());
  d->TakeDamage(100.0f, DamageType::Water);
  EXPECT_FALSE(barrier->activeSelf());
  EXPECT_EQ(level->calls, (std::vector<std::string>{"setpiece Win", "end Win"}));
}

// The fixture gives this plant no warning canvas, so its bomb is there a frame after Explode. The
// authored plant further down goes through the warning first.
TEST_F(Kinds, ThePlantBlowsUpWithAFreeBombAndLeavesResidue) {
  // The bomb template has to be listed and the table built before Explode, since the plant gets
  // its bomb through the disaster manager.
  manager->disasterTemplates.entries.push_back({DisasterType::Bomb, &KindTemplate(DisasterType::Bomb)});
  manager->disasterTemplates.Build("test");
  auto* p = Place<PlantMegastructure>();
  Frame();
  p->Explode();
  Frame();
  std::vector<TestKind*> bombs;
  // The search returns TestKind objects of every kind in the scene, so they are filtered by kind
  // before counting.
  for (TestKind* k : FindObjectsOfType<TestKind>())
    if (k->kind == DisasterType::Bomb) bombs.push_back(k);
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_EQ(bombs[0]->category, 5);
  // An empty spent list shows that the bomb was not charged as a player's strike.
  EXPECT_TRUE(strikes->spent.empty());
  // The residue waits: none has been placed after 4.5 s, and the full count is there 60 s later.
  // Each piece is requested as one PopupImage effect, so the two counts must agree.
  Run(4.5f, 0.1f);
  EXPECT_EQ(p->ResiduePlaced(), 0);
  Run(60.0f, 0.1f);
  EXPECT_EQ(p->ResiduePlaced(), PlantMegastructure::ResidueCount);
  EXPECT_EQ(recorder->Count(EffectType::PopupImage), static_cast<size_t>(PlantMegastructure::ResidueCount));
}

TEST_F(Kinds, ThePlantsSparksAndStacksAnswerTheLevelScript) {
  // PlaceAuthored sets only the five level services. The disaster and effect managers, which Place
  // would set by itself, have to come in through configure.
  auto* p = PlaceAuthored<PlantMegastructure>(*this, "Plant", {20, 1, 20}, level, buildings,
                                              [this](PlantMegastructure& plant) {
                                                plant.disasterManager = manager;
                                                plant.effectManager = recorder->service;
                                              });
  Frame();
  // This stops the test if the template's wiring is lost; without it the loops below would pass on
  // an empty list without checking anything.
  ASSERT_EQ(p->smokeParticleSystemManagers.size(), 2u);
  for (const Handle<ParticleSystemManager>& s : p->smokeParticleSystemManagers) {
    ASSERT_NE(s.Get(), nullptr);
    EXPECT_FALSE(s->IsEmitting());  // only puffs until told
  }
  p->TurnOnSmokestacks();
  for (const Handle<ParticleSystemManager>& s : p->smokeParticleSystemManagers) EXPECT_TRUE(s->IsEmitting());

  ParticleSystem* sparks = p->electricParticleSystem.Get();
  ASSERT_NE(sparks, nullptr);
  EXPECT_FALSE(sparks->isPlaying());
  p->ActivateSparks(true);
  EXPECT_TRUE(sparks->isPlaying());
  Run(2.0f);
  EXPECT_TRUE(sparks->isPlaying());  // looping while on
  p->ActivateSparks(false);
  Run(2.0f);
  EXPECT_FALSE(sparks->isPlaying());  // runs out
  // Switching off is not final: once the sparks have run out, switching on starts them again.
  p->ActivateSparks(true);
  EXPECT_TRUE(sparks->isPlaying());
}

// With the authored canvas and tweens in place, Explode shows a warning and the bomb follows
// later. Counted from the call there is no bomb at 0.5 s, one at 2 s, and the canvas is gone by 3
// s.
TEST_F(Kinds, TheAuthoredPlantWarnsThenBlowsUpAndLeavesItsResidue) {
  manager->disasterTemplates.entries.push_back({DisasterType::Bomb, &KindTemplate(DisasterType::Bomb)});
  manager->disasterTemplates.Build("test");
  auto* p = PlaceAuthored<PlantMegastructure>(*this, "Plant", {20, 1, 20}, level, buildings,
                                              [this](PlantMegastructure& plant) {
                                                plant.disasterManager = manager;
                                                plant.effectManager = recorder->service;
                                              });
  Frame();
  // These parts come from the template, not from the test. The checks stop here if one is missing,
  // before the code below dereferences it.
  ASSERT_NE(p->canvas.Get(), nullptr);
  ASSERT_NE(p->warningImageTween.Get(), nullptr);
  ASSERT_NE(p->graphicTween.Get(), nullptr);
  ASSERT_TRUE(static_cast<bool>(p->sprite));
  EXPECT_FALSE(p->canvas->activeSelf());
  auto bombs = [] {
    int n = 0;
    // The comparison adds 1 or 0. The scene is searched afresh on each call, so the same lambda
    // serves before and after the bomb falls.
    for (TestKind* k : FindObjectsOfType<TestKind>()) n += k->kind == DisasterType::Bomb;
    return n;
  };
  p->Explode();
  EXPECT_TRUE(p->canvas->activeSelf());
  EXPECT_TRUE(p->warningImageTween->gameObject()->activeSelf());
  p->Explode();  // warned already: once
  Run(0.5f);
  EXPECT_EQ(bombs(), 0);  // the warning plays out first
  Run(1.5f);
  // One bomb, although Explode was called twice: the second call during the warning neither queues
  // another nor starts the warning again.
  EXPECT_EQ(bombs(), 1);
  EXPECT_FALSE(p->warningImageTween->gameObject()->activeSelf());
  Run(1.0f);
  EXPECT_FALSE(p->canvas->activeSelf());  // faded back out
  Run(60.0f, 0.1f);
  const std::vector<GameObject*> residue = recorder->Requested(EffectType::PopupImage);
  EXPECT_EQ(residue.size(), static_cast<size_t>(PlantMegastructure::ResidueCount));
  // The whole authored sequence must also run without logging an error.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// Damage alone leaves no smoke; only the fatal hit requests it. The position is compared in x and
// z, because the height depends on the ground and not on where the stadium was placed.
TEST_F(Kinds, TheStadiumLeavesSmokeOnTheGroundWhereItStood) {
  auto* s = Place<StadiumMegastructure>();
  Frame();
  s->TakeDamage(10.0f, DamageType::Ground);
  EXPECT_EQ(recorder->Count(EffectType::Smoke), 0u);
  s->TakeDamage(100.0f, DamageType::Ground);
  const std::vector<GameObject*> smoke = recorder->Requested(EffectType::Smoke);
  ASSERT_EQ(smoke.size(), 1u);
  EXPECT_NEAR(smoke[0]->transform().position().x, 20.0f, 1e-3f);
  EXPECT_NEAR(smoke[0]->transform().position().z, 20.0f, 1e-3f);
  EXPECT_EQ(level->calls, (std::vector<std::string>{"setpiece Win", "end Win"}));
}

// The dam is handed no fluid manager here, so the match below shows that it found the scene's own.
TEST_F(Kinds, ADamFromItsTemplateRefreshesTheScenesWater) {
  auto* sim = GameObject::Create("Water")->AddComponent<HYDRIX::HydrixSimulation>();
  sim->size = Vector3(15, 0, 15);
  sim->heightLayers = LayerMask(0);
  auto* fluids = GameObject::Create("Fluids")->AddComponent<FluidManager>();
  fluids->hydrixSimulation = sim;
  Frame(0.0f);
  Frame();
  // The manager's own first refresh must be over before the dam breaks; otherwise the wait checked
  // at the end could be left from start-up.
  ASSERT_FALSE(fluids->AwaitingRefresh());
  auto* d = PlaceAuthored<DamMegastructure>(*this, "Dam", {20, 1, 20}, level, buildings);
  Frame();
  GameObject* barrier = d->waterCollider.Get();
  ASSERT_NE(barrier, nullptr);
  d->TakeDamage(1000.0f, DamageType::Water);
  EXPECT_FALSE(barrier->activeSelf());
  EXPECT_EQ(d->fluidManager.Get(), fluids);
  EXPECT_TRUE(fluids->AwaitingRefresh());
}

// The ship is held to a height window instead of an exact level, because a floating body settles
// and bobs.
TEST_F(Kinds, TheAuthoredShipFloatsOnStillWater) {
  // Still water with its surface at 4, well above the terrain at 0.5: only
  // its buoyancy can hold the ship up there.
  auto* sim = GameObject::Create("Water")->AddComponent<HYDRIX::HydrixSimulation>();
  sim->size = Vector3(40, 0, 40);
  sim->heightLayers = LayerMask(0);
  // The simulation is switched off before the textures are filled, so that it does not step the
  // hand-written water away.
  sim->simulating = false;
  Frame(0.0f);
  RenderTexture* a = sim->CurrentHydrixDataA().get();
  RenderTexture* c = sim->CurrentHydrixDataC().get();
  // Both textures are filled over the size of c, which relies on a being at least as large.
  for (int z = 0; z < c->texels().height(); ++z)
    for (int x = 0; x < c->texels().width(); ++x) {
      a->mutableTexels().Store(x, z, Vector4(0.0f, -1.0f, 0, 0));
      c->mutableTexels().Store(x, z, Vector4(4.0f, 0, 0, 0));
    }
  // The texels were written directly, so each texture has to be told that its contents changed.
  a->MarkChanged();
  c->MarkChanged();
  auto* s = PlaceAuthored<ShipMegastructure>(*this, "Ship", {20, 4, 20}, level, buildings, [](ShipMegastructure& ship) {
    ship.motorSpeed = 0.0f;  // held still: only its buoyancy acts
    ship.motorTorque = 0.0f;
  });
  ASSERT_NE(s->hydrixFloat.Get(), nullptr);
  EXPECT_EQ(s->hydrixFloat->samples.size(), 4u);
  Run(6.0f);
  const float y = s->transform().position().y;
  // The window surrounds the surface at 4. Its lower edge is 2 above the terrain at 0.5, so a ship
  // that sank to the bottom fails.
  EXPECT_GT(y, 2.5f);
  EXPECT_LT(y, 5.0f);
  // Well under the 40 degrees that cost nothing in the listing test, so full integrity is expected
  // below.
  EXPECT_LT(s->List(), 10.0f);
  EXPECT_EQ(s->integrity, s->maxIntegrity);
  // Destroyed, it loses its buoyancy and its remains drop.
  s->TakeDamage(10000.0f, DamageType::Water);
  // Checked without a frame in between: the float is already gone when TakeDamage returns.
  EXPECT_EQ(s->GetComponent<HYDRIX::HydrixFloat>(), nullptr);
}

}  // namespace
