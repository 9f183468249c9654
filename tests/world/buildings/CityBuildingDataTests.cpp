/*
 * Checks the authored building data from two sides. The CityBuildings tests load the City scene
 * and the CustomTower template and let them run, from a building site to an explosion. The
 * BuildingData tests point the data path at a scratch folder and write small JSON files there, so
 * that bad input can be tried without touching the real data. The log is part of the result on
 * both sides: good data must leave no error, and bad data must leave one that names the file and
 * field.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../terrain/WorldFixture.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshShatter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "world/buildings/BuildingConstructionView.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/BuildingPainter.h"
#include "world/buildings/CustomBuildingBehaviour.h"
#include "world/buildings/ExplosionManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

using CityBuildings = EngineTest;

TEST_F(CityBuildings, TheSceneServesBuildingsOfSixTypes) {
  SceneManager::LoadScene("City");
  // The buildings here are placed by hand: the scene's city stays unmade.
  if (GameObject* level = GameObject::Find("Game State")) level->SetActive(false);
  Frames(2);
  auto* manager = FindFirstObjectOfType<City::BuildingManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->buildingTypes.size(), 6u);
  EXPECT_TRUE(City::BuildingTypeListProblems(manager->buildingTypes).empty());
  for (const auto& type : manager->buildingTypes) {
    EXPECT_TRUE(type.IsUsable()) << type.name;
    // The loader refuses a type that is longer than it is wide, as the Narrow case below shows.
    EXPECT_GE(type.buildArea.width, type.buildArea.length);
    EXPECT_EQ(type.templateObject->layer(), 10);
  }
  ASSERT_NE(manager->painter.Get(), nullptr);
  EXPECT_EQ(manager->painter->textures.size(), 2u);
  for (const auto& t : manager->painter->textures) EXPECT_TRUE(static_cast<bool>(t));
  auto* explosions = FindFirstObjectOfType<City::ExplosionManager>();
  ASSERT_NE(explosions, nullptr);
  // The range of 2 to 10 in the building fixture gives 6 for this category, so 7.5 pins the range
  // the scene itself carries.
  EXPECT_FLOAT_EQ(explosions->GetExplosionRadius(3), 7.5f);

  // Buildings of every type stand on a flat world; one is built from a site.
  City::WorldBehaviour* world = manager->world.Get();
  ASSERT_NE(world, nullptr);
  FlattenSceneWorld(*world);
  // The six stand at x 3, 7, 11, 15, 19 and 23, all at y 4, with heights from 2 to 7.
  for (int i = 0; i < 6; ++i)
    EXPECT_NE(manager->ConstructBuildingInTile(3 + 4 * i, 4, i, Direction::North, 2 + i,
                                               City::BuildingConstructionState::Complete, true, false),
              nullptr)
        << i;
  City::SimpleBuildingBehaviour* site = manager->ConstructBuildingInTile(
      4, 12, 3, Direction::East, 2, City::BuildingConstructionState::UnderConstruction, true, true);
  ASSERT_NE(site, nullptr);
  EXPECT_NE(site->buildingConstructionView.Get(), nullptr);
  // Twelve seconds in steps of a thirtieth, within which the site must complete by itself.
  Frames(12 * 30, 1.0f / 30.0f);
  EXPECT_TRUE(site->IsComplete());
  EXPECT_EQ(manager->BuildingCount(), 7);
  // A record starts at -1, so an index of 0 or more shows that the building was painted.
  for (auto* b : manager->Buildings()) EXPECT_GE(b->instanceData.textureIndex, 0);

  // An explosive one goes up and takes its neighbours with it (the
  // explosion's damage outlasts their integrity).
  City::SimpleBuildingBehaviour* depot = manager->GetBuildingInTile(19, 4);
  ASSERT_NE(depot, nullptr);
  depot->Destroy(depot->transform().position());
  Frames(120, 1.0f / 30.0f);
  // The depot and at least one neighbour are gone (settled debris no longer
  // lands on the others, so which neighbour falls is the blast's own doing).
  EXPECT_LE(manager->BuildingCount(), 5);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(CityBuildings, TheCustomTowerFallsApartIntoItsParts) {
  GameObject& t = Templates::Require("CustomTower");
  GameObject* tower = Instantiate(t, Vector3(10, 0, 10), Quaternion::identity());
  auto* custom = tower->GetComponent<City::CustomBuildingBehaviour>();
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->materials.size(), 2u);
  // Setup has to work with no manager, since this tower stands outside any city.
  custom->Setup(nullptr);
  EXPECT_EQ(custom->integrity, 150.0f);
  // 200 against 150 destroys the tower inside the call, with no manager whose pass it could wait
  // for.
  custom->TakeDamage(200, DamageType::Wind);
  EXPECT_TRUE(custom->IsDestroyed());
  Frames(10);
  // The whole tower can no longer be found by name. Its base lives on as an object of its own,
  // while the glass is replaced by numbered pieces.
  EXPECT_EQ(GameObject::Find("CustomTower"), nullptr);
  EXPECT_NE(GameObject::Find("Base"), nullptr);
  EXPECT_EQ(GameObject::Find("Glass"), nullptr);
  EXPECT_NE(GameObject::Find("Glass piece 0"), nullptr);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

class BuildingData : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved = Application::dataPath();
    // The process id keeps two test runs on one machine from writing into the same folder.
    dir = std::filesystem::temp_directory_path() / ("building-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "buildings");
    std::filesystem::create_directories(dir / "templates");
    Application::SetDataPath(dir);
    // The only template in the folder. Types that name it can fail only on their build area, and a
    // type that names another fails on its template.
    Write("templates/Box.json", R"({"name": "Box", "components": [{"type": "City.SimpleBuildingBehaviour"}]})");
  }
  void TearDown() override {
    // The old path goes back before the folder is deleted, so the data path never points at a
    // folder that is gone.
    Application::SetDataPath(saved);
    std::filesystem::remove_all(dir);
    EngineTest::TearDown();
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before anything loads it.
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
  std::filesystem::path saved, dir;
};

TEST_F(BuildingData, BadTypesAreRefusedNamingFileAndField) {
  struct Case {
    const char* name;
    const char* json;
    const char* error;
  };
  // Each case breaks one thing. Short lists one cell where 3 x 2 needs six. Narrow has the right
  // two cells, so only its shape is wrong. Garbled checks no more than the file name at the head
  // of the message.
  for (Case c : {
           Case{"Short", R"({"template": "Box", "buildArea": {"width": 3, "length": 2, "tiles": ["Flat"]}})",
                "buildings/Short.json: buildArea.tiles: 1 cells for a 3 x 2 area"},
           Case{"Narrow", R"({"template": "Box", "buildArea": {"width": 1, "length": 2, "tiles": ["Flat", "Flat"]}})",
                "buildings/Narrow.json: buildArea: width 1 is less than length 2"},
           Case{"Missing", R"({"template": "NoSuchBox"})",
                "buildings/Missing.json: template: no template named \"NoSuchBox\""},
           Case{"Garbled", R"({"template": "Box", "buildArea": {"width": "wide"}})", "buildings/Garbled.json: "},
           Case{"Absent", nullptr, "buildings/Absent.json: no such building type"},
       }) {
    // Absent has no JSON, so its file is never written.
    if (c.json) Write(std::string("buildings/") + c.name + ".json", c.json);
    City::SimpleBuildingType type = City::SimpleBuildingType::Load(c.name);
    EXPECT_FALSE(type.IsUsable()) << c.name;
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.error)) << c.error;
  }
  Write("buildings/Good.json", R"({"template": "Box"})");
  EXPECT_TRUE(City::SimpleBuildingType::Load("Good").IsUsable());
  // Without a buildArea the type falls back to a single tile and stays usable.
  EXPECT_EQ(City::SimpleBuildingType::Load("Good").ToString(), "Good\nSize: 1x1\n");

  // The list: the city expects areas 1, 2, 3, 4, 6, 9 at indices 0..5, and
  // an unusable type keeps its slot but builds nothing.
  auto* manager = GameObject::Create("Manager")->AddComponent<City::BuildingManager>();
  // Drops the errors of the cases above, so that only messages about the list can match.
  log->Clear();
  // Good covers one tile, which suits slot 0 but not slot 1, where 2 are expected. Short takes
  // slot 2 although it can't be used.
  manager->SetBuildingTypeNames({"Good", "Good", "Short"});
  ASSERT_EQ(manager->buildingTypes.size(), 3u);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "buildingTypes[1]: Good covers 1 tiles where 2 are expected"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "buildingTypes: 3 types where the city needs 6"));
  City::BuildingInstance r(Direction::North, 2);
  EXPECT_EQ(manager->InstantiateBuilding(5, 5, r), nullptr);
}

TEST_F(BuildingData, APainterWithoutTexturesSaysSoAndPaintsNothing) {
  auto* painter = GameObject::Create("Painter")->AddComponent<City::BuildingPainter>();
  GameObject* house = GameObject::Create("House");
  auto* renderer = house->AddComponent<MeshRenderer>();
  City::BuildingInstance record;
  painter->Paint(*renderer, record);
  // The second call must add no second error, or a city full of buildings would flood the log.
  painter->Paint(*renderer, record);
  EXPECT_EQ(record.textureIndex, -1);
  EXPECT_EQ(log->Count(LogLevel::Error), 1);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Painter: BuildingPainter.textures is empty"));
}
