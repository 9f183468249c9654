/*
 * Sends road requests for a building site through simulated time and checks what becomes of the
 * truck and the plot. In the main tests a request ends with the site in `built`, with the site
 * back in `growth->returned`, or, when water destroys the truck, with neither. The TrucksDestroyed
 * counter tells a destroyed truck from a dismissed one and is compared with the value read in
 * SetUp. The road at x = 10 and the site at (14, 11) fix the start position, the path and the
 * segment count, so they must be changed together.
 */
#include <gtest/gtest.h>

#include "RoadFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/SceneFile.h"
#include "foundation/persistence/Counter.h"

using City::MapTile;
using City::ScheduledBuilding;
using City::Truck;

namespace {

class Trucks : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    GameObject& bang = Templates::CreateEmpty("TestTruckBang");
    bang.AddComponent<AudioSource>();
    // Set on the template, so that trucks made from it afterwards spawn this object when they blow
    // up. Tests find the bang by its AudioSource.
    props->propTemplates.Find(City::PropType::Truck)->Get()->GetComponent<Truck>()->explosionTemplate = &bang;
    Quiet();
    roads->Build();
    roads->DrawRoad(MapTile(10, 8), MapTile(10, 14), 1);
    trucksDestroyed = Counter::Read("TrucksDestroyed");
  }
  // A site four tiles east of the road.
  bool Request() {
    return roads->RequestRoad(site, [this](const ScheduledBuilding& s) { built.push_back(s); });
  }
  // Null unless exactly one truck exists, so a duplicate fails the caller's null check too. The
  // call is qualified because inside this class the bare name means the class itself.
  Truck* TheTruck() {
    auto all = RoadTest::Trucks();
    return all.size() == 1 ? all[0] : nullptr;
  }
  // The solver must run before the cost is read, which the && guarantees. Edges that were not cut
  // cost 1 or more, so a single one on the route breaks the 0.1 limit.
  bool PathIsRoad() {
    City::Pathfinding::Solver& s = *roads->solver();
    const int goal = roads->graph()->NodeKey(10, 12);
    return s.GenerateSolution(roads->graph()->NodeKey(site.x, site.y), goal) && s.CostSoFar(goal) < 0.1f;
  }

  ScheduledBuilding site{14, 11, 0, Direction::North, 1};
  std::vector<ScheduledBuilding> built;
  int trucksDestroyed = 0;
};

TEST_F(Trucks, DriveThePathAndPaintItBehindThem) {
  // Taken before the request, since painting is measured as a difference: from (10, 12) to (14,
  // 11) is four steps in x and one in y, hence five uploads below.
  const int uploads = roads->Uploads();
  ASSERT_TRUE(Request());
  Truck* truck = TheTruck();
  ASSERT_NE(truck, nullptr);
  // At the road's node nearest the site, (10, 12): the tile centre less one.
  EXPECT_NEAR(truck->transform().position().x, 20, 1e-3f);
  EXPECT_NEAR(truck->transform().position().z, 24, 1e-3f);
  EXPECT_FALSE(truck->collider->enabled()) << "off while it grows in";
  Run(0.15f);
  EXPECT_TRUE(truck->collider->enabled());
  EXPECT_TRUE(built.empty());
  Run(3.0f);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0], site);
  EXPECT_TRUE(growth->returned.empty());
  EXPECT_TRUE(PathIsRoad());
  EXPECT_EQ(roads->Uploads(), uploads + 5) << "one per segment";
  EXPECT_TRUE(RoadTest::Trucks().empty()) << "dismissed: shrunk away";
  EXPECT_EQ(Counter::Read("TrucksDestroyed"), trucksDestroyed);
}

TEST_F(Trucks, AFloodUnderTheTruckSendsThePlotBack) {
  ASSERT_TRUE(Request());
  Run(0.1f);
  // The three columns between the road and the site, reaching past both ends of the road, which
  // runs from y = 8 to 14.
  for (int x = 11; x <= 13; ++x)
    for (int y = 6; y <= 16; ++y) SetHeight(x, y, 0);
  // The heights were written directly, so the edit is announced by hand.
  world->OnWorldWasEdited.Invoke(true);
  Run(2.0f);
  EXPECT_TRUE(built.empty());
  ASSERT_EQ(growth->returned.size(), 1u);
  EXPECT_EQ(growth->returned[0], site);
  EXPECT_TRUE(RoadTest::Trucks().empty());
  EXPECT_EQ(Counter::Read("TrucksDestroyed"), trucksDestroyed) << "dismissed, not destroyed";
}

TEST_F(Trucks, ADrownedTruckDropsItsPlotQuietly) {
  ASSERT_TRUE(Request());
  Run(0.3f);
  Truck* truck = TheTruck();
  ASSERT_NE(truck, nullptr);
  truck->TakeDamage(4.0f, DamageType::Fire);
  EXPECT_FALSE(truck->IsDestroyed);
  // The last damage type decides the ending: after water the bang is muted and the plot is neither
  // built nor returned, unlike after debris.
  truck->TakeDamage(20.0f, DamageType::Water);
  EXPECT_TRUE(truck->IsDestroyed);
  EXPECT_EQ(truck->LastDamageType, DamageType::Water);
  auto sources = FindObjectsOfType<AudioSource>();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_TRUE(sources[0]->mute);
  Run(2.0f);
  EXPECT_TRUE(built.empty());
  EXPECT_TRUE(growth->returned.empty());
  EXPECT_EQ(Counter::Read("TrucksDestroyed"), trucksDestroyed + 1);
}

TEST_F(Trucks, DebrisDestroysTheTruckOnce) {
  ASSERT_TRUE(Request());
  Truck* truck = TheTruck();
  ASSERT_NE(truck, nullptr);
  truck->tweenVehiclePosition->duration = 5.0f;  // it stays under the falling debris
  // Long enough for the collider to switch on, without which the debris would meet nothing.
  Run(0.15f);
  // The second body starts 0.2 higher and to the side, so it comes down after the first and must
  // not count the truck twice.
  for (float dx : {0.0f, 0.2f}) {
    GameObject* debris = GameObject::Create("Debris");
    debris->SetLayer(13);
    debris->transform().SetPosition(truck->transform().position() + Vector3(dx, 1.2f + dx, 0));
    debris->AddComponent<BoxCollider>();
    debris->AddComponent<Rigidbody>();
  }
  Run(2.0f);
  EXPECT_TRUE(RoadTest::Trucks().empty());
  EXPECT_EQ(Counter::Read("TrucksDestroyed"), trucksDestroyed + 1);
  auto sources = FindObjectsOfType<AudioSource>();
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_FALSE(sources[0]->mute);
  EXPECT_TRUE(built.empty());
  ASSERT_EQ(growth->returned.size(), 1u) << "tried again later";
}

TEST_F(Trucks, DestroyRunsOnce) {
  ASSERT_TRUE(Request());
  Truck* truck = TheTruck();
  ASSERT_NE(truck, nullptr);
  truck->Destroy(Vector3());
  truck->Destroy(Vector3());
  truck->TakeDamage(5.0f, DamageType::Water);
  EXPECT_EQ(truck->LastDamageType, DamageType::None) << "no damage once it is gone";
  EXPECT_EQ(Counter::Read("TrucksDestroyed"), trucksDestroyed + 1);
  EXPECT_EQ(FindObjectsOfType<AudioSource>().size(), 1u);
}

TEST_F(Trucks, OverlongRoadsHitTheFailsafe) {
  MakeFlat(129, 1, 0);
  roads->Reset();
  roads->Build();
  roads->DrawRoad(MapTile(120, 120), MapTile(121, 120), 1);
  // The site is 115 tiles away on both axes. The request is accepted, but the failsafe trips
  // inside the call, so the plot is already back before a frame has run.
  ASSERT_TRUE(roads->RequestRoad(ScheduledBuilding{5, 5, 0, Direction::North, 1}, nullptr));
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "road infinite loop failsafe triggered, returning plot to queue"));
  ASSERT_EQ(growth->returned.size(), 1u);
  Frame();
  EXPECT_TRUE(RoadTest::Trucks().empty());

  City::SimpleBuildingBehaviour* far = Build(5, 5);
  ASSERT_NE(far, nullptr);
  roads->GenerateRoad(*far, true);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "infinite loop failsafe triggered"));
  int cut = 0;
  for (int key : roads->edges().Keys()) cut += *roads->edges().Find(key) < 1.0f;
  // The path's last step is the road's own edge, cut once more.
  EXPECT_EQ(cut, 101);
}

TEST_F(Trucks, WithoutATruckTemplateSitesGetNoTruck) {
  GameObject& authored = Templates::CreateEmpty("Authored props");
  // The entry names a template that does not exist. Loading logs the file and the field, and a
  // manager copied from the result has no truck to offer.
  SceneFile::BuildObject(Json::parse(R"({"name": "Props", "components": [{"type": "City.PropManager",
      "fields": {"propTemplates": [{"key": "Truck", "value": {"template": "NoSuchTruck"}}]}}]})"),
                         authored, "props.json");
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "props.json"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "propTemplates"));
  GameObject* copy = Instantiate(authored);
  roads->propManager = copy->GetComponent<City::PropManager>();
  EXPECT_FALSE(Request()) << "growth builds at once instead";
  EXPECT_TRUE(RoadTest::Trucks().empty());
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "RoadManager.projector is not set"));
}

}  // namespace
