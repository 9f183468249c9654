/*
 * Places landmarks on the tile map and checks their footprint, their link to the roads and their
 * way into packets and back. The fixture makes small templates in code and registers each under a
 * landmark type. Landmarks then appear by two routes: Spawn, which calls TrySpawn and activates
 * the object, or Load followed by Respawn. The results are read back through the building
 * manager's tile lookup and the landmark count.
 */
#include <gtest/gtest.h>

#include "../roads/RoadFixture.h"
#include "world/buildings/CustomBuildingBehaviour.h"
#include "world/buildings/LandmarkPacketData.h"
#include "world/generation/BuildingTemplateManager.h"

using City::BuildingTemplateManager;
using City::LandmarkPacket;
using City::MapTile;
using City::SimpleBuildingBehaviour;

namespace {

// Gives a landmark some state of its own to save. The starting text differs from the one in the
// test packet, so a restored value cannot be mistaken for the default.
struct FakeFan : Component, City::ILandmarkPacketData {
  std::string data = "<list/>";
  std::string GetPacketData() const override { return data; }
  void SetPacketData(const std::string& d) override { data = d; }
};

class Landmarks : public RoadTest {
 protected:
  void SetUp() override {
    // The base goes first because the world, the building manager and the roads handed over below
    // come from it.
    RoadTest::SetUp();
    landmarks = GameObject::Create("Landmarks")->AddComponent<BuildingTemplateManager>();
    landmarks->world = world;
    landmarks->buildingManager = manager;
    landmarks->roadManager = roads;
    Add(LandmarkType::CapitolBuilding, Landmark<City::SimpleBuildingBehaviour>("Capitol", 3, 1));
    Add(LandmarkType::FerrisWheel, Landmark<City::SimpleBuildingBehaviour>("Wheel", 2, 2));
    Add(LandmarkType::CargoShip, Landmark<City::CustomNonStationaryBuildingBehaviour>("Ship", 3, 1));
    Add(LandmarkType::EmptyLot, Landmark<City::SimpleBuildingBehaviour>("Lot", 1, 1));
    GameObject& fan = Landmark<City::SimpleBuildingBehaviour>("Fan", 1, 1);
    // Only this template carries packet data; the packet made from the wheel has none.
    fan.AddComponent<FakeFan>();
    Add(LandmarkType::Fan, fan);
    Quiet();
    roads->Build();
  }
  // The behaviour type B decides whether the landmark counts as stationary. Width and length are
  // given for the north direction; a landmark facing east has them swapped.
  template <class B>
  GameObject& Landmark(const std::string& name, int w, int l) {
    GameObject& t = Templates::CreateEmpty("Landmark" + name);
    t.SetLayer(10);
    t.AddComponent<BoxCollider>();
    auto* b = t.AddComponent<B>();
    b->width = w;
    b->length = l;
    b->height = 1;
    return t;
  }
  void Add(LandmarkType type, GameObject& t) { landmarks->templates.push_back({type, &t}); }
  SimpleBuildingBehaviour* Spawn(LandmarkType type, MapTile tile, Direction d = Direction::North) {
    GameObject* object = nullptr;
    // A refused spawn gives null, so tests can expect a refusal as well as a success.
    if (!landmarks->TrySpawn(type, tile, object, d)) return nullptr;
    EXPECT_FALSE(object->activeSelf()) << "the caller activates it";
    object->SetActive(true);
    return object->GetComponent<SimpleBuildingBehaviour>();
  }

  BuildingTemplateManager* landmarks = nullptr;
};

TEST_F(Landmarks, ALongLandmarkFacingEastCoversOneByThree) {
  roads->DrawRoad(MapTile(5, 16), MapTile(20, 16), 1);
  // Read after the long road is drawn, so that only the landmark's own connection can raise the
  // count.
  const int uploads = roads->Uploads();
  SimpleBuildingBehaviour* b = Spawn(LandmarkType::CapitolBuilding, MapTile(10, 10), Direction::East);
  ASSERT_NE(b, nullptr);
  // The 3 by 1 template turned east covers (10, 10), (10, 11) and (10, 12), which leaves (11, 10)
  // free.
  EXPECT_EQ(b->width, 1);
  EXPECT_EQ(b->length, 3);
  EXPECT_TRUE(b->isSceneBuilding);
  EXPECT_EQ(manager->GetBuildingInTile(10, 12), b);
  EXPECT_EQ(manager->GetBuildingInTile(11, 10), nullptr);
  EXPECT_EQ(landmarks->GetLandmarkType(*b), LandmarkType::CapitolBuilding);
  // The size is passed as it will lie on the map, already turned: 1 by 3 fits right beside the
  // first landmark.
  EXPECT_TRUE(landmarks->IsValidLocation(LandmarkType::CapitolBuilding, MapTile(11, 10), Vector2Int(1, 3)));
  // Three tiles from x = 8 reach x = 10 and so meet the first landmark at (10, 12).
  EXPECT_FALSE(landmarks->IsValidLocation(LandmarkType::CapitolBuilding, MapTile(8, 12), Vector2Int(3, 1)))
      << "over the first one";
  EXPECT_FALSE(landmarks->IsValidLocation(LandmarkType::CapitolBuilding, MapTile(1, 10), Vector2Int(3, 1)))
      << "margin 1";
  // Facing north it would cover x = 9 to 11 at y = 11 and collide at (10, 11).
  EXPECT_EQ(Spawn(LandmarkType::CapitolBuilding, MapTile(9, 11)), nullptr) << "taken: nothing is made";
  EXPECT_GT(roads->Uploads(), uploads) << "joined to the roads";
  // (10, 13) is the first tile past the landmark's end at y = 12, on the straight line to the
  // road.
  EXPECT_LT(Cost(10, 13, Direction::North), 1) << "its road runs from its corner to the road at y = 16";
}

TEST_F(Landmarks, TheShipFloatsAndGetsNoRoad) {
  EXPECT_TRUE(landmarks->IsNonStationary(LandmarkType::CargoShip));
  EXPECT_FALSE(landmarks->IsNonStationary(LandmarkType::CapitolBuilding));
  EXPECT_FALSE(landmarks->IsNonStationary(LandmarkType::EiffelTower)) << "no template";
  const int uploads = roads->Uploads();
  SimpleBuildingBehaviour* ship = Spawn(LandmarkType::CargoShip, MapTile(5, 20));
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(roads->Uploads(), uploads);
  const float step = world->worldData.heightPerTile * static_cast<float>(world->worldData.tileWidth);
  // The ship must ride at least one height step above the water line; the small allowance absorbs
  // float rounding.
  EXPECT_GE(ship->transform().position().y, world->WaterLine() + 1 * step - 1e-4f);
  EXPECT_EQ(manager->GetBuildingInTile(5, 20), nullptr) << "a moving landmark covers no tiles";
}

TEST_F(Landmarks, PacketsRespawnOnceAndSkipEmptyLotsAndBadOnes) {
  std::vector<LandmarkPacket> none;
  EXPECT_FALSE(landmarks->TryGenerateLandmarkPacket(none));
  EXPECT_TRUE(none.empty());
  // Of the five packets only the wheel and the fan become landmarks. The empty lot is passed over,
  // and the last two are reported without stopping the others.
  landmarks->Load(
      {LandmarkPacket(world->GetTileCoordKey(10, 10), LandmarkType::FerrisWheel, Direction::North, std::nullopt),
       LandmarkPacket(world->GetTileCoordKey(20, 10), LandmarkType::EmptyLot, Direction::North, std::nullopt),
       LandmarkPacket(world->GetTileCoordKey(20, 20), LandmarkType::Fan, Direction::South, std::string("<fan/>")),
       LandmarkPacket(5, LandmarkType::EiffelTower, Direction::North, std::nullopt),
       LandmarkPacket(99999, LandmarkType::FerrisWheel, Direction::North, std::nullopt)});
  landmarks->Respawn();
  // The first call uses up the packets, so the second must add nothing and the count stays at 2.
  landmarks->Respawn();
  EXPECT_EQ(landmarks->LandmarkCount(), 2);
  EXPECT_FALSE(landmarks->packetsToLoad.has_value());
  EXPECT_EQ(manager->GetBuildingInTile(20, 10), nullptr) << "empty lots are not respawned";
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "no template for landmark type EiffelTower"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "key 99999 is off the map"));
  SimpleBuildingBehaviour* fan = manager->GetBuildingInTile(20, 20);
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->GetComponent<FakeFan>()->data, "<fan/>");

  std::vector<LandmarkPacket> packets;
  ASSERT_TRUE(landmarks->TryGenerateLandmarkPacket(packets));
  ASSERT_EQ(packets.size(), 2u);
  // Packets come out in the order in which the landmarks were loaded, and the tile key survives
  // the round trip.
  EXPECT_EQ(packets[0],
            LandmarkPacket(world->GetTileCoordKey(10, 10), LandmarkType::FerrisWheel, Direction::North, std::nullopt));
  EXPECT_EQ(packets[1].type, LandmarkType::Fan);
  EXPECT_EQ(packets[1].direction, Direction::South);
  EXPECT_EQ(packets[1].data, std::optional<std::string>("<fan/>"));

  // A landmark whose object goes is forgotten.
  Object::Destroy(fan->gameObject());
  // The test tells the landmark manager nothing; the count must fall from 2 to 1 through the
  // destruction alone.
  Frame();
  EXPECT_EQ(landmarks->LandmarkCount(), 1);
}

}  // namespace
