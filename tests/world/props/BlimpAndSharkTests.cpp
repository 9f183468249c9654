/*
 * Checks how blimps and sharks move, take damage and leave the scene, with real physics steps and
 * fake surroundings. Blocks on chosen layers stand in for terrain, monsters and towers, and fake
 * tornadoes are listed with the disasters so that a shark can find them. A blimp flies while its
 * body is kinematic and falls once destroyed; a shark waits at the water line until wind catches
 * it, and may end up fixed to a megastructure. The numbers rest on the templates in the fixture,
 * such as a blimp of radius 1 with 100 integrity.
 */
#include <gtest/gtest.h>

#include "PropFixture.h"
#include "engine/physics/SpringJoint.h"

using City::Blimp;
using City::Shark;

namespace {

class Creatures : public PropTest {
 protected:
  // A static body on the given layer at p, optionally carrying a megastructure.
  GameObject* Block(const Vector3& p, int layer, const Vector3& size = Vector3(2, 2, 2)) {
    GameObject* g = GameObject::Create("Block");
    g->SetLayer(layer);
    g->transform().SetPosition(p);
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }
  // The list holds handles, so destroying the tornado's object is enough to take it out of later
  // queries; no test has to remove the entry.
  FakeTornado* Tornado(const Vector3& p, float radius) {
    auto* t = GameObject::Create("Tornado")->AddComponent<FakeTornado>();
    t->transform().SetPosition(p);
    t->radius = radius;
    disasters->tornadoes.push_back(t);
    return t;
  }
};

TEST_F(Creatures, ABlimpFliesToItsTargetAndSinksAndBrownsWithDamage) {
  Blimp* blimp = props->AddBlimp();
  ASSERT_NE(blimp, nullptr);
  EXPECT_NEAR((blimp->transform().position() - Vector3(16, 20, 16)).magnitude(), 0, 1e-4f) << "the template's pose";
  blimp->targetPosition = Vector3(16, 20, 26);
  // Turning this fast costs next to nothing of the one second of flight, so the blimp covers about
  // one unit, from z 16 to 17.
  blimp->rotationSpeed = 1000.0f;
  Run(1.0f);
  const Vector3 p = blimp->transform().position();
  EXPECT_NEAR(p.z, 17.0f, 0.1f);
  EXPECT_NEAR(p.x, 16.0f, 0.05f);
  // With the speed at 0, any change in height after this comes from the damage alone.
  blimp->speed = 0.0f;
  Frame();
  const float y = blimp->transform().position().y;
  blimp->TakeDamage(50.0f, DamageType::Fire);
  Run(0.1f);
  // Losing 50 of 100 integrity lowers the blimp by 0.5, and it remains in the air.
  EXPECT_NEAR(blimp->transform().position().y, y - 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(blimp->integrity, 50.0f);
  EXPECT_FALSE(blimp->IsDestroyed());
}

// Layer 8 is terrain and layer 16 a monster. Both blimps raise the same counter, so a final count
// of 1 also shows that the terrain never brought the first one down.
TEST_F(Creatures, WithResponseNoneTerrainIsIgnoredButAMonsterBringsItDownOnce) {
  Blimp* blimp = props->AddBlimp();
  blimp->targetPosition = Vector3(16, 20, 40);
  int raised = 0;
  blimp->OnDestroyed.Add([&](Blimp*) { ++raised; });
  Block(Vector3(16, 20, 18.5f), 8);  // terrain in its way
  // The block begins at z 17.5 and the blimp's front at 17, so at one unit per second they touch
  // well within the 3 s.
  Run(3.0f);
  EXPECT_FALSE(blimp->IsDestroyed());
  EXPECT_FLOAT_EQ(blimp->integrity, 100.0f);

  blimp = props->AddBlimp();
  blimp->targetPosition = Vector3(16, 20, 40);
  blimp->OnDestroyed.Add([&](Blimp*) { ++raised; });
  // From here the blimp's front is at z 11 and the monster's near face at 12, about a second of
  // flight.
  blimp->transform().SetPosition(Vector3(16, 20, 10));
  GameObject* monster = Block(Vector3(16, 20, 13), 16);
  // Without gravity the monster stays at the blimp's height rather than dropping out of its path.
  monster->AddComponent<Rigidbody>()->SetUseGravity(false);
  Run(2.0f);
  EXPECT_TRUE(blimp->IsDestroyed());
  EXPECT_EQ(raised, 1);
  EXPECT_FLOAT_EQ(blimp->integrity, 0.0f);
  // Once down, neither another Destroy nor more damage may raise the event again.
  blimp->Destroy(Vector3::zero());
  blimp->TakeDamage(10.0f, DamageType::Fire);
  EXPECT_EQ(raised, 1);
  // A kinematic body would hang in the air, so being destroyed has to hand the blimp over to
  // physics.
  EXPECT_FALSE(blimp->rigidbody.Get()->isKinematic());
}

TEST_F(Creatures, WithResponseExplodeItBlowsUpWhereItFalls) {
  Blimp* blimp = props->AddBlimp();
  blimp->impactResponse = Blimp::ImpactResponse::Explode;
  int raised = 0;
  blimp->OnDestroyed.Add([&](Blimp*) { ++raised; });
  // The top of the ground is at 15.5 and the bottom of the blimp at 19, which leaves a fall of 3.5
  // units before the impact.
  Block(Vector3(16, 15, 16), 8, Vector3(10, 1, 10));  // ground below it
  Frame();
  blimp->TakeDamage(200.0f, DamageType::Fire);  // falls, no longer kinematic
  // The event comes when the integrity runs out, not at the impact, so the explosion on the ground
  // must not raise it a second time.
  EXPECT_EQ(raised, 1);
  Run(3.0f);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(propParent->GetComponentsInChildren<Blimp>().empty());
}

TEST_F(Creatures, AnExplodingBlimpRaisesOnDestroyedOnceAndIsGone) {
  Blimp* blimp = props->AddBlimp();
  int raised = 0;
  blimp->OnDestroyed.Add([&](Blimp*) { ++raised; });
  GameObject* g = blimp->gameObject();
  blimp->Explode(blimp->transform().position());
  blimp->Explode(blimp->transform().position());
  EXPECT_EQ(raised, 1);
  // The blimp can still be read here because its object is removed only when the frame runs.
  EXPECT_TRUE(blimp->IsDestroyed());
  Frame();
  EXPECT_TRUE(propParent->GetComponentsInChildren<Blimp>().empty());
  (void)g;
}

TEST_F(Creatures, AFallenBlimpIsRemovedBelowItsFloor) {
  Blimp* blimp = props->AddBlimp();
  Frame();
  blimp->TakeDamage(200.0f, DamageType::Fire);
  EXPECT_TRUE(blimp->IsDestroyed());
  // Transform and body are moved together so that they agree on the height, far below any ground.
  blimp->transform().SetPosition(Vector3(16, -70, 16));
  blimp->rigidbody.Get()->SetPosition(Vector3(16, -70, 16));
  Run(0.1f);
  EXPECT_TRUE(propParent->GetComponentsInChildren<Blimp>().empty());
}

TEST_F(Creatures, ASharkSitsAtTheWaterLine) {
  // The height of 50 is ignored: a shark is put at the water line whatever y it is given.
  Shark* shark = props->AddShark(Vector3(10, 50, 12), City::PropManager::TemplateRotation);
  ASSERT_NE(shark, nullptr);
  EXPECT_NEAR(shark->transform().localPosition().x, 10, 1e-4f);
  EXPECT_NEAR(shark->transform().localPosition().y, world->WaterLine(), 1e-4f);
  EXPECT_NEAR(shark->transform().localPosition().z, 12, 1e-4f);
  // A zero position means the template's own x and z, 7 and 9, but its height of 3 is still
  // replaced by the water line.
  Shark* home = props->AddShark(Vector3::zero(), City::PropManager::TemplateRotation);
  EXPECT_NEAR(home->transform().localPosition().x, 7, 1e-4f) << "the template's x and z";
  EXPECT_NEAR(home->transform().localPosition().z, 9, 1e-4f);
}

TEST_F(Creatures, OnlyWindFromATornadoWithinTwiceItsRadiusCatchesASharkAndOnlyWhileItLasts) {
  Shark* shark = props->AddShark(Vector3(10, 0, 10), City::PropManager::TemplateRotation);
  shark->rigidbody.Get()->SetPosition(Vector3(10, 3, 10));  // clear of the ground
  shark->transform().SetPosition(Vector3(10, 3, 10));
  shark->TakeDamage(5.0f, DamageType::Wind);
  EXPECT_FALSE(shark->IsCaught()) << "no tornado, no catch";
  // 4.5 units away with a radius of 2, so just outside the reach of 2 x 2 = 4. The move to z 13.5
  // below brings it to 3.5, inside.
  FakeTornado* far = Tornado(Vector3(10, 3, 14.5f), 2.0f);
  shark->TakeDamage(5.0f, DamageType::Wind);
  EXPECT_FALSE(shark->IsCaught());
  far->transform().SetPosition(Vector3(10, 3, 13.5f));
  shark->TakeDamage(5.0f, DamageType::Water);
  // The tornado is now near enough, so these two fail for their own reasons: one is not wind, the
  // other is not positive damage.
  shark->TakeDamage(-5.0f, DamageType::Wind);
  EXPECT_FALSE(shark->IsCaught());
  // Wind only has to be one of the flags; the added fire does not prevent the catch.
  shark->TakeDamage(5.0f, DamageType::Wind | DamageType::Fire);
  EXPECT_TRUE(shark->IsCaught());
  Run(0.5f);
  EXPECT_GT(shark->rigidbody.Get()->velocity().y, 0.5f) << "flung toward the funnel";
  // The shark must not hold on to a tornado that no longer exists. The run at the end keeps it
  // moving after the release.
  Object::Destroy(far->gameObject());
  Frame();
  EXPECT_FALSE(shark->IsCaught()) << "a dismissed tornado lets go";
  Run(0.2f);
}

// The bite is scaled up before it is dealt, so that the megastructure's own reduction brings it
// back to the base: 357.14 x 0.28 is 100.
TEST_F(Creatures, ABiteIsNormalizedSoTheMegastructureTakesItsBaseDamage) {
  manager->defenseLevel.SetValue(4);
  GameObject* tower = Block(Vector3(14, 2, 10), 10);
  tower->AddComponent<Rigidbody>()->SetIsKinematic(true);
  FakeMegastructure* mega = tower->AddComponent<FakeMegastructure>();
  // The megastructure is in place before the shark is added, since the shark has its target after
  // a single frame.
  obstacles->mega = mega;
  Shark* shark = props->AddShark(Vector3(10, 0, 10), City::PropManager::TemplateRotation);
  Frame();
  ASSERT_EQ(shark->target.Get(), static_cast<City::IMegastructure*>(mega));
  Tornado(Vector3(10, 0, 10), 1.0f);
  shark->TakeDamage(1.0f, DamageType::Wind);
  // The push sends the shark along x towards the tower, whose near face is at 13, while its height
  // rises towards the tower's 1 to 3.
  shark->rigidbody.Get()->SetVelocity(Vector3(3, 2, 0));
  Run(3.0f);
  // One hit in three seconds: the shark is disabled after its bite and then hangs from the tower's
  // body by a spring.
  ASSERT_EQ(mega->hits.size(), 1u);
  EXPECT_NEAR(mega->hits[0].first, 357.14f, 0.01f);  // 100 / 0.28
  EXPECT_EQ(mega->hits[0].second, DamageType::Water);
  EXPECT_FALSE(shark->enabled());
  SpringJoint* bite = shark->GetComponent<SpringJoint>();
  ASSERT_NE(bite, nullptr);
  EXPECT_EQ(bite->spring(), 100.0f);
  EXPECT_NEAR((bite->anchor() - Vector3(0, 0.1f, 0.8f)).magnitude(), 0, 1e-6f);
  EXPECT_EQ(bite->connectedBody(), tower->GetComponent<Rigidbody>());
}

}  // namespace
