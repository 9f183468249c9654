// The five kinds: what each adds to the megastructure's rule.
#include <gtest/gtest.h>

#include "MegastructureFixture.h"
#include "disasters/megastructures/DamMegastructure.h"
#include "disasters/megastructures/PlantMegastructure.h"
#include "disasters/megastructures/ShipMegastructure.h"
#include "disasters/megastructures/TowerMegastructure.h"
#include "disasters/records/ElectricDischarge.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/rules/WorldExtensions.h"

namespace {

using Kinds = MegastructureTest;

TEST_F(Kinds, OnlyWaterOpensTheTowerForAWhile) {
  auto* t = Place<TowerMegastructure>();
  Frame();
  t->TakeDamage(20.0f, DamageType::Fire);
  t->TakeDamage(20.0f, DamageType::Ground);
  EXPECT_EQ(t->integrity, 100.0f);
  EXPECT_GT(t->pinHideTime, 0.0f);  // the invulnerable pin shows
  EXPECT_EQ(recorder->Count(EffectType::DisperseElectricity), 0u);

  t->TakeDamage(9.0f, DamageType::Water);
  EXPECT_FALSE(t->disabled.Value());
  t->TakeDamage(1.0f, DamageType::Water);  // ten points in all: full
  EXPECT_TRUE(t->disabled.Value());
  EXPECT_EQ(t->integrity, 100.0f);  // water alone does no harm
  const std::vector<GameObject*> discharges = recorder->Requested(EffectType::DisperseElectricity);
  ASSERT_EQ(discharges.size(), 1u);
  EXPECT_TRUE(discharges[0]->GetComponent<ElectricDischarge>()->disableObstacles);
  EXPECT_EQ(discharges[0]->GetComponent<ScalableSystem>()->category, 5);

  t->TakeDamage(5.0f, DamageType::Ground);  // every hit counts now
  EXPECT_FLOAT_EQ(t->integrity, 90.0f);
  Run(14.0f);
  EXPECT_TRUE(t->disabled.Value());
  Run(1.5f);
  EXPECT_FALSE(t->disabled.Value());
  t->TakeDamage(5.0f, DamageType::Ground);
  EXPECT_FLOAT_EQ(t->integrity, 90.0f);
  // Working again, it refuses the loss path's heal like any damage.
  level->SetState(ILevelTimer::Disabled);
  EXPECT_FLOAT_EQ(t->integrity, 90.0f);
  EXPECT_EQ(level->Ends(), 1);
}

TEST_F(Kinds, AListingShipTakesItsListEverySecond) {
  auto* s = Place<ShipMegastructure>({20, 1, 20}, [](ShipMegastructure& ship) {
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
  EXPECT_NEAR(500.0f - s->integrity, 120.0f, 1.5f);
}

TEST_F(Kinds, ATouchOnItsMaskTurnsTheShipsMotorAround) {
  auto* s = Place<ShipMegastructure>({20, 3, 20}, [](ShipMegastructure& ship) {
    ship.maxIntegrity = 500.0f;
    ship.collisionMask = 1 << 10;
    ship.gameObject()->AddComponent<BoxCollider>();
    ship.gameObject()->AddComponent<Rigidbody>()->SetUseGravity(false);
  });
  GameObject* wall = GameObject::Create("Quay");
  wall->SetLayer(10);
  wall->transform().SetPosition(Vector3(20, 3, 23));
  wall->AddComponent<BoxCollider>();
  ASSERT_TRUE(s->moveForward);
  s->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 5));
  Run(1.0f);
  EXPECT_FALSE(s->moveForward);
}

TEST_F(Kinds, TheDamDropsItsBarrierBeforeItFalls) {
  GameObject* barrier = GameObject::Create("Barrier");
  auto* d = Place<DamMegastructure>({20, 1, 20}, [&](DamMegastructure& dam) { dam.waterCollider = barrier; });
  d->TakeDamage(10.0f, DamageType::Water);
  EXPECT_TRUE(barrier->activeSelf());
  d->TakeDamage(100.0f, DamageType::Water);
  EXPECT_FALSE(barrier->activeSelf());
  EXPECT_EQ(level->calls, (std::vector<std::string>{"setpiece Win", "end Win"}));
}

TEST_F(Kinds, ThePlantBlowsUpWithAFreeBombAndLeavesResidue) {
  manager->disasterTemplates.entries.push_back({DisasterType::Bomb, &KindTemplate(DisasterType::Bomb)});
  manager->disasterTemplates.Build("test");
  auto* p = Place<PlantMegastructure>();
  Frame();
  p->Explode();
  Frame();
  std::vector<TestKind*> bombs;
  for (TestKind* k : FindObjectsOfType<TestKind>())
    if (k->kind == DisasterType::Bomb) bombs.push_back(k);
  ASSERT_EQ(bombs.size(), 1u);
  EXPECT_EQ(bombs[0]->category, 5);
  EXPECT_TRUE(strikes->spent.empty());
  Run(4.5f, 0.1f);
  EXPECT_EQ(p->ResiduePlaced(), 0);
  Run(60.0f, 0.1f);
  EXPECT_EQ(p->ResiduePlaced(), PlantMegastructure::ResidueCount);
  EXPECT_EQ(recorder->Count(EffectType::PopupImage), static_cast<size_t>(PlantMegastructure::ResidueCount));
}

}  // namespace
