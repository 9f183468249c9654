/*
 * Covers the cranes that stand on damaged buildings and the spawners that keep props in supply.
 * The crane tests change a building's integrity or remove it, then let time run until the crane
 * retracts, falls apart or goes, while the manager's count and spacing follow. The spawner tests
 * configure an inactive spawner, activate it, take props away and watch whether replacements come.
 * How a spawner counts its live props depends on the type: billboards through the manager, sharks
 * through a trigger volume, and boats not at all.
 */
#include <gtest/gtest.h>

#include "PropFixture.h"
#include "world/props/PropSpawner.h"

using City::PropSpawner;
using City::PropType;

namespace {

class Cranes : public PropTest {
 protected:
  // Inactive cranes are searched too, so null really means that no crane is left for this
  // building, not that it is merely hidden.
  City::CraneView* CraneOn(const City::SimpleBuildingBehaviour& b) {
    for (auto* c : propParent->GetComponentsInChildren<City::CraneView>(true))
      if (c->building.Get() == &b) return c;
    return nullptr;
  }
};

TEST_F(Cranes, OnePerBuildingAndNoneWithinTheSeparationOfAnother) {
  City::SimpleBuildingBehaviour* a = Build(5, 5, 5);  // 3 x 3
  // The scale matches the 3 x 3 footprint. The crane's corner is worked out from it: half of 3
  // less 0.25 gives the 1.25 checked below.
  a->transform().SetLocalScale(Vector3(3, 1, 3));
  City::SimpleBuildingBehaviour* near = Build(8, 5);
  City::SimpleBuildingBehaviour* far = Build(20, 5);
  EXPECT_TRUE(props->HasSeparation(*a, 8.0f));
  EXPECT_TRUE(props->AddCrane(*a));
  EXPECT_FALSE(props->AddCrane(*a));
  // A building with a crane also fails the spacing check for itself, as does its neighbour three
  // tiles away; the one fifteen tiles away passes.
  EXPECT_FALSE(props->HasSeparation(*a, 8.0f));
  EXPECT_FALSE(props->HasSeparation(*near, 8.0f));
  EXPECT_TRUE(props->HasSeparation(*far, 8.0f));
  EXPECT_EQ(props->CraneCount(), 1);

  // On a roof corner, its left axis pointing away from the centre.
  City::CraneView* crane = CraneOn(*a);
  ASSERT_NE(crane, nullptr);
  // The signs of x and z are left open, as any of the four corners will do.
  const Vector3 offset = crane->transform().position() - a->transform().position();
  EXPECT_NEAR(std::fabs(offset.x), 1.25f, 1e-3f);
  EXPECT_NEAR(std::fabs(offset.z), 1.25f, 1e-3f);
  EXPECT_NEAR(offset.y, 0.5f, 1e-3f);
  const Vector3 left = crane->transform().rotation() * Vector3::left();
  EXPECT_NEAR(Vector3::Angle(left, Vector3(offset.x, 0, offset.z)), 0.0f, 0.1f);

  // The building manager takes the prop manager as its crane service.
  manager->propManager = props;
  EXPECT_EQ(manager->Cranes(), static_cast<City::ICraneService*>(props));
  EXPECT_EQ(manager->Cranes()->CraneCount(), 1);
}

// At half integrity the crane extends and stays. Full integrity is its signal to retract, after
// which both the count and the spacing are released.
TEST_F(Cranes, ExtendsThenRetractsAtFullIntegrityAndIsGone) {
  City::SimpleBuildingBehaviour* b = Build(5, 5, 5);
  b->integrity = b->maxIntegrity * 0.5f;
  ASSERT_TRUE(props->AddCrane(*b));
  City::CraneView* crane = CraneOn(*b);
  ASSERT_NE(crane, nullptr);
  // The tower and the arm take 0.2 s each, so the crane is fully out after 1 s.
  Run(1.0f);
  EXPECT_TRUE(crane->IsActive());
  b->integrity = b->maxIntegrity;
  Run(1.5f);
  EXPECT_EQ(CraneOn(*b), nullptr);
  EXPECT_EQ(props->CraneCount(), 0);
  EXPECT_TRUE(props->HasSeparation(*b, 8.0f));
}

TEST_F(Cranes, FallsApartWhenItsBuildingDies) {
  City::SimpleBuildingBehaviour* b = Build(5, 5, 5);
  b->integrity = 1.0f;
  ASSERT_TRUE(props->AddCrane(*b));
  Run(1.0f);
  // The building object still exists here; the crane has to notice the integrity itself.
  b->integrity = 0.0f;
  Run(0.6f);
  EXPECT_EQ(CraneOn(*b), nullptr);
  EXPECT_EQ(props->CraneCount(), 0);
  int debris = 0;
  // Only direct children of the prop parent are looked at, so a part is found only if it was
  // detached from the crane before the crane was removed.
  for (int i = 0; i < propParent->childCount(); ++i) {
    GameObject* part = propParent->GetChild(i);
    if (part->name() != "Base" && part->name() != "Arm") continue;
    ++debris;
    EXPECT_EQ(part->layer(), 14);
    EXPECT_FALSE(part->GetComponent<Rigidbody>()->isKinematic());
    // The template keeps the colliders off while the crane stands, so they have to be switched on
    // for the parts to come to rest on anything.
    EXPECT_TRUE(part->GetComponent<BoxCollider>()->enabled()) << "lands as debris";
  }
  EXPECT_EQ(debris, 2);
}

TEST_F(Cranes, ABuildingThatIsGoneNoLongerCounts) {
  City::SimpleBuildingBehaviour* b = Build(5, 5, 5);
  City::SimpleBuildingBehaviour* other = Build(10, 5);
  ASSERT_TRUE(props->AddCrane(*b));
  manager->RemoveBuilding(*b, true);
  Frame();
  // The count is already 0 although the crane object may still be there: a crane whose building is
  // gone is not counted and blocks no other.
  EXPECT_EQ(props->CraneCount(), 0);
  EXPECT_TRUE(props->HasSeparation(*other, 8.0f));
  Run(1.0f);  // the crane notices and goes
  EXPECT_TRUE(propParent->GetComponentsInChildren<City::CraneView>(true).empty());
}

// The spawner is returned inactive so that a test can still set the upgrade type. Activating it is
// what starts the spawning, with the props going around (16, 0, 16) within a radius of 3.
class Spawners : public PropTest {
 protected:
  PropSpawner* Spawner(PropType type, int count,
                       PropSpawner::SpawnType flags = PropSpawner::SpawnType::Start | PropSpawner::SpawnType::Update) {
    GameObject* g = GameObject::Create("Spawner");
    g->SetActive(false);
    auto* s = g->AddComponent<PropSpawner>();
    s->propManager = props;
    s->propType = type;
    s->count = count;
    s->spawnType = flags;
    s->radius = 3.0f;
    g->transform().SetPosition(Vector3(16, 0, 16));
    return s;
  }
};

TEST_F(Spawners, ACoreBillboardSpawnerRefillsAfterEachLossUntilTheGameEnds) {
  // Four buildings of 3 x 1 for two billboards, so a refill is never held up for want of a free
  // roof.
  for (int x : {4, 10, 16, 22}) Build(x, 5, 2);
  PropSpawner* s = Spawner(PropType::Billboard, 2);
  s->upgradeType = UpgradeType::MassPlantTrees;
  s->gameObject()->SetActive(true);
  Frame();
  ASSERT_EQ(props->BillboardCount(), 2);
  for (City::Billboard* b : Billboards()) {
    EXPECT_EQ(b->type.Value(), UpgradeType::MassPlantTrees);
    // A spawner with a fixed upgrade type turns the roulette off, or the billboards would drift to
    // other offers.
    EXPECT_EQ(b->rouletteTime, 0.0f);
  }
  Billboards().front()->Destroy(Vector3::zero());
  Run(1.1f);
  EXPECT_EQ(props->BillboardCount(), 1);
  Run(0.3f);
  EXPECT_EQ(props->BillboardCount(), 2) << "refilled 1.25 s after the loss";

  state->ended = true;
  // The two remaining billboards go one after the other, each with 3 s to spare, well over the
  // 1.25 s a refill would take.
  Billboards().front()->Destroy(Vector3::zero());
  Run(3.0f);
  Billboards().front()->Destroy(Vector3::zero());
  Run(3.0f);
  EXPECT_EQ(props->BillboardCount(), 0) << "no refill once the game has ended";
}

TEST_F(Spawners, ASetpieceBillboardSpawnerStopsOnceCharged) {
  for (int x : {4, 10, 16}) Build(x, 5, 2);
  PropSpawner* s = Spawner(PropType::Billboard, 1);
  s->upgradeType = UpgradeType::Volcano;
  s->gameObject()->SetActive(true);
  Frame();
  ASSERT_EQ(props->BillboardCount(), 1);
  // The charge is filled before the loss, so the spawner finds its setpiece no longer needed when
  // it would refill.
  state->charge.SetValue(state->cost);
  Billboards().front()->Destroy(Vector3::zero());
  Run(3.0f);
  EXPECT_EQ(props->BillboardCount(), 0);
  // The setpiece would be useful again now, but the stop is final and is not undone by a falling
  // charge.
  state->charge.SetValue(0);
  Run(3.0f);
  EXPECT_EQ(props->BillboardCount(), 0) << "stopped for good";
}

// Boats cannot be counted live, so asking for upkeep logs an error and is otherwise ignored. The
// three from the start remain, and asking for the count throws.
TEST_F(Spawners, ABoatSpawnerWithTheUpdateFlagKeepsItsStartSpawns) {
  PropSpawner* s = Spawner(PropType::Boat, 3);
  s->gameObject()->SetActive(true);
  Run(2.0f);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "PropSpawner on Spawner: Boat props have no live count"));
  EXPECT_EQ(s->spawnedItemColliders.size(), 3u);
  for (const auto& c : s->spawnedItemColliders) {
    const Vector3 p = c.Get()->transform().position();
    EXPECT_LE(Helpers::BeelineDistance(p, Vector3(16, 0, 16)), 3.0f + 1e-3f);
    EXPECT_NEAR(p.y, world->WaterLine(), 1e-4f) << "boats float";
  }
  EXPECT_THROW(s->SpawnedItemCount(), std::logic_error);
}

TEST_F(Spawners, SharksThatLeaveTheVolumeAreReplaced) {
  PropSpawner* s = Spawner(PropType::Shark, 2);
  s->gameObject()->SetActive(true);
  Frames(2);  // the spawner settles on the water first
  ASSERT_EQ(s->SpawnedItemCount(), 2);
  ASSERT_NE(s->GetComponent<SphereCollider>(), nullptr);
  EXPECT_TRUE(s->GetComponent<SphereCollider>()->isTrigger());
  // The collider vanishes without leaving the volume in the ordinary way, and the spawner still
  // has to see that one is missing.
  Object::Destroy(s->spawnedItemColliders.front().Get()->gameObject());
  Run(1.5f);
  EXPECT_EQ(s->SpawnedItemCount(), 2);
  // Counted in the scene as well, so a stale entry in the spawner's list could not pass for a live
  // shark.
  EXPECT_EQ(propParent->GetComponentsInChildren<City::Shark>().size(), 2u);
}

}  // namespace
