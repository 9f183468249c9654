/*
 * Checks the building registry: where a building may stand, how its record becomes scale, mass and
 * integrity, and how tile lookup, events and saved records follow its life. The tests place
 * buildings through the manager, with the fixture's Build or with a BuildingInstance filled in by
 * hand, and then read back the object, the tiles and the count. Tiles and count are separate: a
 * scene building can cover tiles without being counted, and a moving one covers none. Where a test
 * expects a building to rest or survive, it runs game time first, because physics and maintenance
 * act only as frames pass.
 */
#include <gtest/gtest.h>

#include "BuildingFixture.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "foundation/events/EventAttributes.h"
#include "foundation/persistence/SaveData.h"
#include "world/buildings/BuildingPainter.h"

using City::MapTile;
using City::SimpleBuildingBehaviour;
using Registry = BuildingTest;

// A single marked cell shows how each direction maps an offset into the 2 x 3 area. East swaps the
// axes: tile (7, 5) is offset (2, 0) and reads cell (0, 2). North reads offset (0, 2) as it is,
// and South counts back from the far corner.
TEST_F(Registry, TurnedAreasTakeTransposedCells) {
  City::TileTypeArea area;
  area.width = 2;
  area.length = 3;
  area.tiles.assign(6, MapTile::MapTileType::Flat);
  // Cells lie row after row at x + y * width, so this is index 4 of 6.
  area.tiles[0 + 2 * 2] = MapTile::MapTileType::Any;  // cell (0, 2)
  EXPECT_EQ(area.GetTileType(5, 5, 7, 5, Direction::East), MapTile::MapTileType::Any);
  EXPECT_EQ(area.GetTileType(5, 5, 5, 7, Direction::North), MapTile::MapTileType::Any);
  EXPECT_EQ(area.GetTileType(5, 5, 6, 5, Direction::South), MapTile::MapTileType::Any);  // (2-1-1, 3-1-0)

  // The result grid is indexed x first and sized after turning. The building then covers x 5 to 7
  // and y 5 to 6, so (7, 6) is its far corner and (5, 7) lies just outside.
  manager->buildingTypes[4] = Type("Box2x3", 2, 3);
  std::vector<std::vector<bool>> results;
  EXPECT_TRUE(manager->IsBuildingPositionAllowed(5, 5, Direction::East, manager->buildingTypes[4], results, false));
  ASSERT_EQ(results.size(), 3u) << "3 tiles along x";
  ASSERT_EQ(results[0].size(), 2u) << "2 along y";
  SimpleBuildingBehaviour* b = Build(5, 5, 4, 1, Direction::East);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 3);
  EXPECT_EQ(b->length, 2);
  EXPECT_EQ(manager->GetBuildingInTile(7, 6), b);
  EXPECT_FALSE(manager->DoesTileHaveBuilding(5, 7));
}

// The cases sit on both sides of each limit: with n = 33, x = 2 and x = 29 are allowed while 1 and
// 30 are refused.
TEST_F(Registry, TheBorderIsNeverAllowed) {
  const int n = 33;
  const auto& type = manager->buildingTypes[0];
  struct Case {
    int x, y;
    bool allowed;
  };
  for (Case c : {Case{1, 5, false}, Case{2, 5, true}, Case{n - 4, 5, true}, Case{n - 3, 5, false}, Case{5, 1, false},
                 Case{5, n - 3, false}})
    EXPECT_EQ(manager->IsBuildingPositionAllowed(c.x, c.y, Direction::North, type, false), c.allowed)
        << c.x << ", " << c.y;
  // Forest refuses unless ignored; a covered tile refuses.
  world->forestedAreas[world->GetTileCoordKey(6, 6)] = 2;
  EXPECT_FALSE(manager->IsBuildingPositionAllowed(6, 6, Direction::North, type, false));
  EXPECT_TRUE(manager->IsBuildingPositionAllowed(6, 6, Direction::North, type, true));
  Build(8, 8);
  // The last argument lifts the forest check alone; a tile already taken refuses even when it is
  // set.
  EXPECT_FALSE(manager->IsBuildingPositionAllowed(8, 8, Direction::North, type, true));
}

TEST_F(Registry, HeightScalesRaisesAndWeighs) {
  SimpleBuildingBehaviour* b = Build(10, 10, 3, 4);  // 2 x 2
  ASSERT_NE(b, nullptr);
  const Transform& t = b->transform();
  EXPECT_FLOAT_EQ(t.localScale().y, 4.0f);
  // The building stands over the middle of its footprint, which is the mean of two opposite corner
  // tiles, and is raised by half its height: 4 / 2 = 2.
  const Vector3 ground = (world->GetWorldPositionFromTile(10, 10) + world->GetWorldPositionFromTile(11, 11)) * 0.5f;
  EXPECT_NEAR(t.position().y, ground.y + 2.0f, 1e-4f);
  // Mass is footprint times floors, 2 x 2 x 4 = 16. Integrity grows with the fourth root of that,
  // 50 x 16^(1/4) = 100.
  EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody>()->mass(), 16.0f);
  EXPECT_EQ(b->maxIntegrity, 100.0f);
  EXPECT_EQ(t.parent(), &parent->transform());
  EXPECT_EQ(b->gameObject()->name(), "Box4");
  EXPECT_EQ(manager->BuildingCount(), 1);
}

// A building made under construction hides its collider as it is set up,
// right after it was put to sleep: that must not let it go, or its body,
// with nothing to stand on, falls away and the registry pulls it down as
// moved. It is held (kinematic) until it stands, woken by a disaster nearby
// or not; once built it rests as any other, asleep until disturbed.
TEST_F(Registry, ABuildingUnderConstructionRestsWhereItWasPut) {
  City::BuildingInstance r(Direction::North, 3);
  r.constructionState = City::BuildingConstructionState::UnderConstruction;
  r.height = 2;
  SimpleBuildingBehaviour* b = manager->InstantiateBuilding(10, 10, r);
  ASSERT_NE(b, nullptr);
  const Vector3 start = b->transform().position();
  Run(3.0f);
  ASSERT_EQ(manager->BuildingCount(), 1);
  EXPECT_EQ(b->transform().position(), start);
  auto* body = b->GetComponent<Rigidbody>();
  EXPECT_TRUE(body->isKinematic());
  // A kinematic body ignores gravity even when awake, so the position is compared exactly, without
  // a tolerance.
  body->WakeUp();
  Run(3.0f);
  EXPECT_EQ(b->transform().position(), start) << "woken, it does not fall through the ground";
  // Completion is called by hand. It has to end the hold and also leave the body asleep, since a
  // dynamic body left awake would start to simulate at once.
  b->OnConstructionComplete();
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(body->IsSleeping());
}

TEST_F(Registry, AHeightOfNoFloorsKeepsTheTemplatesScaleAndCountsOne) {
  // The template stands on the ground by itself.
  manager->buildingTypes[3].templateObject->transform().SetLocalPosition({0, 0.5f, 0});
  SimpleBuildingBehaviour* b = Build(10, 10, 3, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->transform().localScale().y, 1.0f);
  // A plain product of 2 x 2 x 0 would give no mass, so no floors are weighed as one: 2 x 2 x 1 =
  // 4.
  EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody>()->mass(), 4.0f) << "not massless";
  // The root gives about 70.7, so the expected 71 is a rounded value.
  EXPECT_EQ(b->maxIntegrity, 71.0f) << "50 x 4^(1/4)";
  EXPECT_EQ(b->instanceData.height, 0) << "the record keeps its 0";
  Run(2.5f);
  EXPECT_EQ(manager->BuildingCount(), 1) << "alive after the maintenance passes";
}

TEST_F(Registry, RemovalRaisesBothEventsOnceWithTheBuildingOutOfEveryTable) {
  SimpleBuildingBehaviour* b = Build(10, 10, 3);
  std::vector<std::string> events;
  // The listener looks at the tables while the event is being raised, which pins the order: tiles
  // and count are cleared first, then the removal is announced, then the change. The test on b is
  // needed because this listener also hears the scene building go further down.
  manager->OnBuildingRemoved.Add([&](SimpleBuildingBehaviour* r) {
    if (r == b) {
      EXPECT_FALSE(manager->DoesTileHaveBuilding(11, 11));
      EXPECT_EQ(manager->BuildingCount(), 0);
    }
    events.push_back("removed");
  });
  manager->OnBuildingsChanged.Add([&] { events.push_back("changed"); });
  manager->RemoveBuilding(*b, true);
  EXPECT_EQ(events, (std::vector<std::string>{"removed", "changed"}));

  // A scene building too; Restart raises nothing.
  auto* scene = GameObject::Create("Landmark")->AddComponent<SimpleBuildingBehaviour>();
  // No type or record fills in a scene building, so its size, integrity and tile are set by hand.
  // This comes before Setup, which enters it under those tiles.
  scene->isSceneBuilding = true;
  scene->maxIntegrity = 30;
  scene->width = scene->length = 1;
  scene->instanceData.x = scene->instanceData.y = 20;
  scene->Setup(manager);
  EXPECT_TRUE(manager->DoesTileHaveBuilding(20, 20));
  Build(5, 5);
  // Drops whatever the set-up and Build raised, so that the empty list below speaks for Restart
  // alone.
  events.clear();
  manager->Restart();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(manager->BuildingCount(), 0);
  EXPECT_TRUE(manager->DoesTileHaveBuilding(20, 20)) << "scene buildings set up again";
  manager->RemoveBuilding(*scene, false);
  EXPECT_EQ(events, (std::vector<std::string>{"removed", "changed"}));
  EXPECT_TRUE(manager->SceneBuildings().empty());
}

namespace {
// The attribute is all that sets this type apart from its base, and it is what makes the registry
// treat the building as moving.
class Ship : public SimpleBuildingBehaviour {
 public:
  static void DescribeType(Reflect::TypeBuilder<Ship>& t) {
    t.Base<SimpleBuildingBehaviour>();
    t.Attribute(NonStationaryAttribute::Name);
  }
};
REGISTER_TYPE(Ship)
}  // namespace

TEST_F(Registry, RemovalTakesOnlyTheTilesThatAreItsOwn) {
  SimpleBuildingBehaviour* house = Build(10, 10, 3);
  auto* ship = GameObject::Create("Ship")->AddComponent<Ship>();
  ship->isSceneBuilding = true;
  // The ship's 4 x 4 area spans 9 to 12 and encloses the house at 10 to 11. Clearing that whole
  // area on removal would lose the house's tiles, so only tiles entered for the removed building
  // may be released.
  ship->width = ship->length = 4;
  ship->instanceData.x = ship->instanceData.y = 9;
  ship->Setup(manager);
  EXPECT_EQ(manager->GetBuildingInTile(10, 10), house) << "a moving building covers no tiles";
  manager->RemoveBuilding(*ship, false);
  EXPECT_EQ(manager->GetBuildingInTile(10, 10), house);
  EXPECT_EQ(manager->GetBuildingInTile(11, 11), house);
}

namespace {
// Brings its own body as it wakes, as a custom building may.
class SelfWeighing : public SimpleBuildingBehaviour {
 public:
  static void DescribeType(Reflect::TypeBuilder<SelfWeighing>& t) { t.Base<SimpleBuildingBehaviour>(); }

 protected:
  // The body comes from code run on waking. A look at the template alone would miss it and lead to
  // a second one being added.
  void Awake() override {
    SimpleBuildingBehaviour::Awake();
    gameObject()->AddComponent<Rigidbody>();
  }
};
REGISTER_TYPE(SelfWeighing)
}  // namespace

// A copy's collider and body are looked for where its template keeps them;
// one that its template or its behaviour already brings is the one weighed,
// and the bulldozed tiles it stands on are painted all the same.
TEST_F(Registry, ABuildingHasOneBodyWhoeverBringsIt) {
  GameObject& own = BoxTemplate("OwnBody");
  own.AddComponent<Rigidbody>();
  GameObject& late = Templates::CreateEmpty("LateBody");
  late.SetLayer(10);
  late.AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
  late.AddComponent<MeshRenderer>();
  late.AddComponent<BoxCollider>();
  late.AddComponent<SelfWeighing>();
  manager->buildingTypes.push_back(Type("OwnBody", 2, 2));
  manager->buildingTypes.push_back(Type("LateBodyBox", 2, 2));
  manager->buildingTypes.back().templateObject = &late;
  // The two types just added are the last in the list, so first + i picks the template's body and
  // then the behaviour's.
  const int first = static_cast<int>(manager->buildingTypes.size()) - 2;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "template's body" : "behaviour's body");
    // Four tiles apart, so that the two 2 x 2 footprints do not meet.
    const int x = 10 + 4 * i;
    SimpleBuildingBehaviour* b = manager->ConstructBuildingInTile(
        x, 10, first + i, Direction::North, 3, City::BuildingConstructionState::Complete, true, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject()->GetComponents<Rigidbody>().size(), 1u);
    EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody>()->mass(), 12.0f);
    EXPECT_TRUE(b->GetComponent<Collider>()->enabled());
    // One tile yields a weight for each of five terrain layers. The fourth holds all of it, so
    // none of the earlier ground shows through.
    EXPECT_EQ(terrain->terrainData->GetAlphamaps(x, 10, 1, 1).values, (std::vector<float>{0, 0, 0, 1, 0}));
  }
}

TEST_F(Registry, DefenseLevelScalesDamage) {
  EXPECT_FLOAT_EQ(manager->DamageModifier(), 1.0f);
  // The modifier is read again straight after the level changes, with no frame in between.
  manager->defenseLevel.SetValue(4);
  EXPECT_NEAR(manager->DamageModifier(), 0.28f, 1e-6f);
}

TEST_F(Registry, RecordsPerCityAndLevelWithTheirTextures) {
  auto* painter = GameObject::Create("Painter")->AddComponent<City::BuildingPainter>();
  for (int i = 0; i < 4; ++i) {
    auto tex = std::make_shared<Texture2D>(1, 1);
    tex->SetName("Facade" + std::to_string(i));
    painter->textures.emplace_back(tex);
  }
  manager->painter = painter;
  // This building names no texture, so one is drawn for it and written into its record; saved[0]
  // below must therefore hold a real index.
  Build(5, 5, 1);
  City::BuildingInstance fixed(Direction::North, 0);
  fixed.textureIndex = 2;
  fixed.constructionState = City::BuildingConstructionState::Complete;
  manager->InstantiateBuilding(9, 9, fixed);
  // Level 0 is saved with two buildings and level 2 with three, so the later load of level 0 must
  // bring back two. The key of level 0 has no suffix, while level 2 appends its number.
  manager->Save(3, 0);
  Build(12, 12);
  manager->Save(3, 2);
  const auto saved = manager->GetBuildingInstances();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_GE(saved[0].textureIndex, 0) << "drawn and stored";
  EXPECT_EQ(saved[1].textureIndex, 2);
  EXPECT_TRUE(SaveData::HasKey("3_City.BuildingInstance[]"));
  EXPECT_TRUE(SaveData::HasKey("3_City.BuildingInstance[]_2"));
  EXPECT_TRUE(City::BuildingManager::HasSaveData(3, -3)) << "level clamped to 0";
  EXPECT_FALSE(City::BuildingManager::HasSaveData(3, 7)) << "level clamped to 5";

  // The registry is emptied first, so the two buildings counted can only come from the save. They
  // must also return in the order written, as the lists are compared position by position.
  manager->Restart();
  manager->Load(3, 0);
  ASSERT_EQ(manager->BuildingCount(), 2);
  EXPECT_EQ(manager->GetBuildingInstances(), (std::vector<City::BuildingInstance>{saved[0], saved[1]}));
  auto* r = manager->GetBuildingInTile(9, 9)->GetComponent<Renderer>();
  EXPECT_EQ(r->sharedMaterial()->mainTexture(), painter->textures[2].shared());

  // Nothing was saved for city 4. The failed load reports an error and leaves the standing
  // buildings alone.
  manager->Load(4, 0);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed to load building instances"));
  EXPECT_EQ(manager->BuildingCount(), 2);
}

TEST_F(Registry, HandMadeRecordsThatCannotStandAreSkippedByName) {
  // Each bad record fails for its own reason: an unknown type, a tile off the map, a tile already
  // taken. Loading goes on after each one, and the message carries the source name and the
  // record's position in the list. Order matters, as the earlier of two records on the same tile
  // wins.
  std::vector<City::BuildingInstance> records(4);
  records[0].x = records[0].y = 5;
  records[1].buildingTypeIndex = 9;
  records[2].x = 32;
  records[3].x = records[3].y = 5;  // over the first
  // A new record is not complete by itself, so the state is set here to get finished buildings and
  // no sites.
  for (auto& r : records) r.constructionState = City::BuildingConstructionState::Complete;
  manager->Load(records, "cities/Test.json");
  EXPECT_EQ(manager->BuildingCount(), 1);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "cities/Test.json: buildingInstances[1]: buildingTypeIndex 9"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "cities/Test.json: buildingInstances[2]: tiles (32, 0)"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "cities/Test.json: buildingInstances[3]: tile (5, 5)"));
}

TEST_F(Registry, ARefusedPlacementHasBulldozedAndShownItsPopup) {
  // Tile (1, 6) lies in the border, so the placement must fail, and the forest makes the
  // bulldozing visible. The trees are queued and the popup requested although the call returns
  // null: a caller cannot take null to mean that nothing has changed.
  world->forestedAreas[world->GetTileCoordKey(1, 6)] = 2;
  EXPECT_EQ(manager->ConstructBuildingInTile(1, 6, 0, Direction::North, 1,
                                             City::BuildingConstructionState::UnderConstruction, true, false),
            nullptr);
  EXPECT_TRUE(world->tilesToRemoveTrees.contains(world->GetTileCoordKey(1, 6)));
  EXPECT_EQ(Count(EffectType::PopupImage), 1u);
  EXPECT_EQ(manager->BuildingCount(), 0);
}

TEST_F(Registry, PositionsAndObstructions) {
  // One point stands for the whole footprint: tiles 4 and 5 on each axis share the centre at 10.
  const Vector3 p = manager->GetBuildingPositionFromTile(MapTile(4, 4), 2, 2);
  EXPECT_FLOAT_EQ(p.x, 10.0f);
  EXPECT_FLOAT_EQ(p.z, 10.0f);
  // The obstruction query sees only the layers in this mask, here layer 10 alone. Without that
  // layer the building placed below would not be found.
  manager->layerMask = LayerMask(1 << 10);
  EXPECT_TRUE(manager->IsAreaFreeOfObstructions(MapTile(4, 4), Vector2Int(2, 2), 3));
  Build(4, 4, 3, 3);
  EXPECT_FALSE(manager->IsAreaFreeOfObstructions(MapTile(4, 4), Vector2Int(2, 2), 3));
  // The area covers tiles 3 and 4 on both axes and so shares just (4, 4) with the building; one
  // common tile is enough.
  EXPECT_FALSE(manager->IsAreaEmpty(MapTile(3, 3), Vector2Int(2, 2)));
  EXPECT_EQ(manager->GetBuildingByPositionKey(0), nullptr);
  EXPECT_TRUE(
      log->Contains(LogLevel::Warning, "Tried to find a building at key 0 but failed. Check if this is correct."));
}
