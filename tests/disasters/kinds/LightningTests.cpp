// The bolt: its ground effect by what lies under it, its merge, the rod's
// catch, the tilt toward a pinnacle, its pull toward a tornado and its strike
// on one; the discharge it sets off.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "KindsFixture.h"
#include "disasters/defenses/ObstacleBuilding.h"
#include "disasters/kinds/Tornado.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/util/Helpers.h"

namespace {

// Logs the category of each strike it is dealt. Comparing the whole list, as in strikes == {3},
// checks the strength and the number of strikes in one go.
struct StruckDefense : ObstacleBuilding {
  std::vector<int> strikes;
  ::DisasterType DisasterType() const override { return ::DisasterType::Tree; }

 protected:
  void HandleStrike(int category) override { strikes.push_back(category); }
  // Zeroes the integrity and leaves the object where it is, so its list of strikes can still be
  // read.
  void DestroyBuilding(const Vector3&) override { integrity = 0.0f; }
};

// A rod reduced to fixed answers. Damage, destruction and disaster responses do nothing, so Strike
// alone leaves a mark, and its pinnacle is simply its own position.
struct FakeRod : Component, ILightningRod {
  std::vector<int> strikes;
  Vector3 Position() const override { return transform().position(); }
  ::DisasterType DisasterType() const override { return ::DisasterType::Lightning; }
  float InfluenceRadius() const override { return 5.0f; }
  float Integrity() const override { return 10.0f; }
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster&) override {}
  void TakeDamage(float, DamageType) override {}
  void Destroy(const Vector3&) override {}
  Vector3 PinnaclePosition() const override { return transform().position(); }
  void Strike(int category) override { strikes.push_back(category); }
};

class BoltTest : public KindsTest {
 protected:
  std::vector<City::Fireball*> Fireballs() const {
    std::vector<City::Fireball*> out;
    // Destruction takes effect later than the request, so a fireball already asked to go may still
    // be found here. Skipping those keeps spent balls out of the counts.
    for (City::Fireball* f : FindObjectsOfType<City::Fireball>(false))
      if (!f->gameObject()->isDestroyRequested()) out.push_back(f);
    return out;
  }
  // Runs until no bolt is left (at most `seconds`); the fireballs' velocities
  // as they were thrown.
  std::vector<Vector3> RunBolts(float seconds = 4.0f) {
    // Velocities are read in the first frame that shows a fireball, before flight can change them,
    // and the empty check keeps the same balls from being added again. Balls left from an earlier
    // case would be taken for new ones, so callers must clear them first. Running out of time is
    // not reported here.
    std::vector<Vector3> thrown;
    for (float t = 0; t < seconds && manager->HasActive(DisasterType::Lightning); t += 1.0f / 60.0f) {
      Frame(1.0f / 60.0f);
      if (thrown.empty())
        for (City::Fireball* f : Fireballs()) thrown.push_back(f->GetComponent<Rigidbody>()->velocity());
    }
    return thrown;
  }
  // Builds a finished defense by hand: a box on layer 10, marked complete and given its integrity
  // before Setup runs, with the building manager handed over afterwards.
  StruckDefense* Defense(const Vector3& at) {
    GameObject* g = GameObject::Create("Defense");
    g->SetLayer(10);
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>();
    auto* d = g->AddComponent<StruckDefense>();
    d->isSceneBuilding = true;
    d->maxIntegrity = 10.0f;
    d->instanceData.constructionState = City::BuildingConstructionState::Complete;
    d->Setup(nullptr);
    d->buildingManager = buildings;
    return d;
  }
  // Returns the component on the template itself, so a change made here has to come before the
  // quake is spawned. The manager must already know an earthquake template.
  Earthquake* QuakeTemplate() {
    Handle<GameObject> t;
    manager->disasterTemplates.TryGetValue(DisasterType::Earthquake, t);
    return t.Get()->GetComponent<Earthquake>();
  }
};

TEST_F(BoltTest, DryGroundBurnsAndHeavyBoltsThrowARing) {
  struct Case {
    const char* name;
    int category, quake, balls;
    float speed;
  };
  // The same category 3 bolt throws five balls either way, but a category 5 quake under way
  // doubles their speed from 3 to 6. Category 1 throws none.
  const Case cases[] = {{"category 1", 1, 0, 0, 0.0f},
                        {"category 3", 3, 0, 5, 3.0f},
                        {"category 3 in a category-5 quake", 3, 5, 5, 6.0f}};
  // The quake must not light fires of its own, or the fire found on the tile would prove nothing
  // about the bolt. Its ten seconds outlast the four that RunBolts allows, so it is still shaking
  // when the bolt comes down.
  QuakeTemplate()->spreadFire = false;
  QuakeTemplate()->durationRange = Range(10.0f, 10.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Earthquake* quake = c.quake ? SpawnKind<Earthquake>(DisasterType::Earthquake, c.quake, {16, 0, 16}) : nullptr;
    SpawnKind<Lightning>(DisasterType::Lightning, c.category, {16.5f, 0, 16.5f});
    const std::vector<Vector3> thrown = RunBolts();
    const City::MapTile tile = world->GetTileFromWorldPosition({16.5f, 0, 16.5f});
    ASSERT_NE(FireOn(tile), nullptr);
    EXPECT_GE(FireOn(tile)->fuel, 0.5f);
    ASSERT_EQ(thrown.size(), static_cast<size_t>(c.balls));
    std::set<int> bands;
    for (const Vector3& v : thrown) {
      EXPECT_NEAR(std::hypot(v.x, v.z), c.speed, 1e-3f);
      // The heading is in degrees from +z toward +x. Five balls give bands 72 degrees wide,
      // centred on 45, 117 and so on. Adding 2 keeps the fraction positive for fmod. A heading of
      // 10 gives -0.097, then 0.903, then 4.51, which rounds to 5 and wraps to band 0. With no
      // balls the loop is not entered, so the modulo by zero is not reached.
      const float a = std::atan2(v.x, v.z) * 57.29578f;
      const float u = std::fmod((a - 45.0f) / 360.0f + 2.0f, 1.0f) * static_cast<float>(c.balls);
      bands.insert(static_cast<int>(std::lround(u)) % c.balls);
    }
    EXPECT_EQ(bands.size(), thrown.size());  // one in each band
    // The next case runs in the same world: a quake still going would change its speeds, and old
    // fires or balls would be counted as its own. The last Frame lets the requested destructions
    // happen.
    if (quake) quake->Dismiss(true);
    manager->ExtinguishAllFire();
    for (City::Fireball* f : Fireballs()) Object::Destroy(f->gameObject());
    Frame();
  }
}

TEST_F(BoltTest, RainNeutralisesIt) {
  SpawnKind<Rain>(DisasterType::Rain, 1, Vector3::zero());
  // The rain gets a frame to take hold before the bolt exists. A category 3 bolt on dry ground
  // burns and throws five balls, so the zero counts below are the rain's doing.
  Frame();
  SpawnKind<Lightning>(DisasterType::Lightning, 3, {10, 0, 10});
  RunBolts();
  EXPECT_FALSE(manager->HasActive(DisasterType::Lightning));
  EXPECT_EQ(manager->BurningCount(), 0);
  EXPECT_TRUE(Fireballs().empty());
  EXPECT_EQ(recorder->Count(EffectType::DisperseElectricity), 0u);
}

TEST_F(BoltTest, OnWaterItDischargesAndKnocksOutDefensesInReachOnce) {
  const float ground = world->GetWorldPositionAtSurface({10, 0, 10}).y;
  // The two stand 2 and 7 away from the bolt, on either side of the discharge's reach of 4.
  StruckDefense* near = Defense({12, ground + 0.5f, 10});
  StruckDefense* far = Defense({17, ground + 0.5f, 10});
  auto* bolt = SpawnKind<Lightning>(DisasterType::Lightning, 3, {10, 0, 10});
  // Water is written straight into the bolt's sample, after the spawn and before the first frame,
  // so the test needs no running fluid.
  bolt->hydrixSample.Get()->groundHeight = ground;
  bolt->hydrixSample.Get()->fluidDepth = 0.1f;
  RunBolts();
  // The discharge outlives the bolt, so it gets another second and a half to strike and to end by
  // itself.
  Run(1.5f);
  EXPECT_EQ(near->strikes, std::vector<int>{3});  // scale 2 of the discharge: a reach of 4
  EXPECT_TRUE(far->strikes.empty());
  EXPECT_EQ(manager->BurningCount(), 0);
  EXPECT_EQ(recorder->Count(EffectType::DisperseElectricity), 0u);  // ended itself
}

TEST_F(BoltTest, ARodTakesItAndNothingBurns) {
  // A draw counts when it is at most the chance: 0.5 against 0.5 acts, 0.51 does not. A chance of
  // 0 is the exception, since a draw of exactly 0 must still not act.
  for (const auto& [chance, draw, acts] :
       {std::tuple{0.0f, 0.0f, false}, {1.0f, 1.0f, true}, {0.5f, 0.5f, true}, {0.5f, 0.51f, false}})
    EXPECT_EQ(Lightning::GroundEffectDrawn(chance, draw), acts) << chance << " " << draw;
  auto* rod = GameObject::Create("Rod")->AddComponent<FakeRod>();
  auto* bolt = SpawnKind<Lightning>(DisasterType::Lightning, 4, {10, 0, 10});
  bolt->chanceOfFire = 0.0f;
  // The rod is handed to the bolt directly, before its first frame, so the test does not depend on
  // how a bolt looks for one. Category 4 must reach the rod unchanged, and once.
  bolt->lightningRod = rod;
  RunBolts();
  EXPECT_EQ(rod->strikes, std::vector<int>{4});
  EXPECT_EQ(manager->BurningCount(), 0);
  EXPECT_TRUE(Fireballs().empty());
}

TEST_F(BoltTest, NearBoltsMergeBeforeEitherStrikes) {
  struct Case {
    const char* name;
    float apart;
  };
  // The first pair starts well beyond the merge distance of 1 and must still be one bolt within a
  // second. The second pair shows that the distance itself counts as near enough.
  for (const Case& c : {Case{"5 apart", 5.0f}, Case{"exactly the merge distance", 1.0f}}) {
    SCOPED_TRACE(c.name);
    SpawnKind<Lightning>(DisasterType::Lightning, 1, {10, 0, 10});
    SpawnKind<Lightning>(DisasterType::Lightning, 1, {10 + c.apart, 0, 10});
    Run(1.0f);
    const std::vector<Lightning*> bolts = Live<Lightning>(DisasterType::Lightning);
    ASSERT_EQ(bolts.size(), 1u);
    // Categories add up, 1 + 1 = 2. The merged bolt must not have struck yet, so the merge cannot
    // have cost it its strike.
    EXPECT_EQ(bolts[0]->category, 2);
    EXPECT_FALSE(bolts[0]->HasStruck());
    EXPECT_EQ(manager->BurningCount(), 0);
    RunBolts();
    EXPECT_EQ(manager->BurningCount(), 1);  // the merged bolt alone struck
    // A fire left burning would break the zero count that the next case expects before its strike.
    manager->ExtinguishAllFire();
    for (City::Fireball* f : Fireballs()) Object::Destroy(f->gameObject());
    Frame();
  }
}

TEST_F(BoltTest, ATornadoDrawsTheBoltAndAimedTakesItsStrike) {
  using T = Tornado::Type;
  struct Case {
    const char* name;
    bool gravitate, aim;
    float apart;
    T form, after;
  };
  // The tornado stands `apart` units along x from the bolt's aim, and `after` is the form it must
  // have once the bolt has struck. Only a plain tornado is turned into a fire whirl; the two other
  // forms keep theirs. The waterspout stays last because the recorder's counts add up over the
  // test.
  const Case cases[] = {
      {"neither", false, false, 6.0f, T::Tornado, T::Tornado},
      {"drawn", true, false, 6.0f, T::Tornado, T::Tornado},
      {"aimed", false, true, 6.0f, T::Tornado, T::Firewhirl},
      {"drawn and aimed", true, true, 6.0f, T::Tornado, T::Firewhirl},
      {"aimed beyond its reach", false, true, 12.0f, T::Tornado, T::Tornado},
      {"aimed at a fire whirl", false, true, 6.0f, T::Firewhirl, T::Firewhirl},
      {"aimed at a waterspout", false, true, 6.0f, T::Waterspout, T::Waterspout},
  };
  // The fixture's own tornado entry is replaced by the authored one. Build has to follow, so that
  // lookups see the edited list.
  auto& entries = manager->disasterTemplates.entries;
  std::erase_if(entries, [](const auto& e) { return e.key == DisasterType::Tornado; });
  entries.push_back({DisasterType::Tornado, &Templates::Require("Tornado")});
  manager->disasterTemplates.Build("test");
  const Vector3 aim(10, 0, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* tornado = SpawnKind<Tornado>(DisasterType::Tornado, 1, aim + Vector3(c.apart, 0, 0));
    ASSERT_NE(tornado, nullptr);
    // Without wobble the tornado keeps its place, which the undrawn cases need: their distance is
    // checked to a thousandth.
    tornado->wobble = false;
    tornado->randomHits = false;
    Frame();
    tornado->tornadoType.SetValue(c.form);
    auto* bolt = SpawnKind<Lightning>(DisasterType::Lightning, 1, aim);
    bolt->gravitateToTornadoes = c.gravitate;
    bolt->aimAtTornadoes = c.aim;
    // A bare child serves as the beam, giving the test a transform whose place and tilt it can
    // measure.
    GameObject* beam = GameObject::CreateChild("Beam", *bolt->gameObject());
    bolt->lightningEffectTransform = beam;
    // Stops in the very frame of the strike, while the bolt is still there to be measured. Three
    // seconds is the limit.
    for (float t = 0; t < 3.0f && !bolt->HasStruck(); t += 1.0f / 60.0f) Frame(1.0f / 60.0f);
    ASSERT_TRUE(bolt->HasStruck());
    const Vector3 foot = tornado->transform().position();
    const Vector3 cloud = bolt->transform().position();
    const float d = Helpers::BeelineDistance(cloud, foot);
    if (c.gravitate)
      EXPECT_LT(d, c.apart - 0.5f);
    else
      EXPECT_NEAR(d, c.apart, 1e-3f);
    EXPECT_EQ(tornado->tornadoType.Value(), c.after);
    // The reach is exclusive, and being taken does not depend on the form: a fire whirl or
    // waterspout takes the strike too, though its form stays. A taken bolt has its chance of fire
    // set to 0, so it lights nothing on the ground.
    const bool took = c.aim && c.apart < bolt->gravitateDistance;
    EXPECT_EQ(bolt->chanceOfFire, took ? 0.0f : 1.0f);
    EXPECT_EQ(recorder->Count(EffectType::DisperseElectricity), c.form == T::Waterspout ? 1u : 0u);
    if (took) {
      // Bent onto the tornado with its top still at the cloud.
      const Vector3 top =
          beam->transform().position() + beam->transform().rotation() * Vector3(0, Lightning::Height, 0);
      EXPECT_NEAR(Helpers::BeelineDistance(beam->transform().position(), foot), 0.0f, 1e-3f);
      EXPECT_NEAR(Helpers::BeelineDistance(top, cloud), 0.0f, 1e-2f);
      // A leaning beam of unchanged length ends lower than an upright one. Its top can keep the
      // full height only if its base is raised a little above the tornado's foot.
      EXPECT_NEAR(top.y, foot.y + Lightning::Height, 1e-2f);
    } else {
      EXPECT_NEAR(Helpers::BeelineDistance(beam->transform().position(), cloud), 0.0f, 1e-3f);
    }
    RunBolts();
    EXPECT_EQ(manager->BurningCount(), took ? 0 : 1);
    // The tornado gets time to fade, or it could draw the next case's bolt.
    tornado->Dismiss(false);
    manager->ExtinguishAllFire();
    Run(1.5f);
  }
}

TEST_F(BoltTest, TheStrikeTiltsTowardThePinnacle) {
  // The sine of the tilt is the horizontal distance over 27: 13.5 gives 0.5, so 30 degrees, and 27
  // gives 90. The pinnacle's height of 3 plays no part, as a distance of 0 gives no tilt. At 40
  // the ratio exceeds 1 and has to be capped, since an arcsine would yield NaN.
  for (const auto& [d, degrees] : {std::pair{13.5f, 30.0f}, {0.0f, 0.0f}, {27.0f, 90.0f}, {40.0f, 90.0f}}) {
    const Quaternion q = Lightning::GetStrikeRotation({5, 0, 5}, {5 + d, 3, 5});
    // One NaN component makes the sum NaN, so a single check covers all four.
    EXPECT_FALSE(std::isnan(q.x + q.y + q.z + q.w)) << d;
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), degrees, 0.05f) << d;
  }
}

}  // namespace
