// The authored defenses: their templates read and check cleanly, the city
// scene's stand-in level start places a factory and three rods, and the
// scene's registry places one of every defense it lists.
#include <gtest/gtest.h>

#include "disasters/defenses/Factory.h"
#include "disasters/defenses/LightningPinnacle.h"
#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/BallLightning.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

using DefenseScene = EngineTest;

// Reads four templates, runs the checks of their obstacle and ball lightning components, then
// follows the references the defenses need at run time. An error logged by a check or by the
// reading itself fails the test at the end.
TEST_F(DefenseScene, TheDefenseTemplatesReadAndCheckCleanly) {
  for (const char* name : {"Factory", "LightningRod", "BallLightning", "LandmarkCapitol"}) {
    SCOPED_TRACE(name);
    // Only inspected here: the test places no copy of the template, so what it sees is the
    // authored data itself.
    GameObject* t = Templates::Get(name);
    ASSERT_NE(t, nullptr);
    // The defenses' own checks (the pin's widgets have theirs).
    for (Component* c : t->GetComponentsInChildren<Component>(true))
      if (dynamic_cast<IObstacle*>(c) || dynamic_cast<BallLightning*>(c)) c->Validate();
  }
  const Factory* factory = Templates::Get("Factory")->GetComponent<Factory>();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->width, 2);
  EXPECT_EQ(factory->length, 2);
  EXPECT_NE(factory->pinView.Get(), nullptr);
  const LightningRod* rod = Templates::Get("LightningRod")->GetComponent<LightningRod>();
  ASSERT_NE(rod, nullptr);
  EXPECT_NE(rod->ballLightningTemplate.Get(), nullptr);
  // The pinnacle may sit on a child that is switched off, hence the search that includes inactive
  // objects.
  const auto* pinnacle = Templates::Get("LandmarkCapitol")->GetComponentInChildren<LightningPinnacle>(true);
  ASSERT_NE(pinnacle, nullptr);
  // The reference has to lead to the building on the same template's root, because a pinnacle
  // takes its integrity and position from that host.
  EXPECT_EQ(pinnacle->building.Get(), Templates::Get("LandmarkCapitol")->GetComponent<City::SimpleBuildingBehaviour>());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  // The shared pin template's size tween finds its rect transform itself.
  for (const auto& e : log->entries())
    if (e.level == LogLevel::Warning) {
      // This one message is tolerated; a warning with other words fails.
      EXPECT_EQ(e.message, "rect transform not set, defaulting to local component");
    }
}

TEST_F(DefenseScene, TheCityStartPlacesAFactoryAndThreeRods) {
  SceneManager::LoadScene("City");
  auto* registry = FindFirstObjectOfType<ObstacleManager>();
  ASSERT_NE(registry, nullptr);
  bool finished = false;
  // Subscribed before the first stepped frame, so the finish event can't pass unheard. The lambda
  // writes to a local, which outlives the frames run below.
  registry->OnFinishedDistributingObstacles.Add([&finished] { finished = true; });
  Frames(32);
  EXPECT_TRUE(finished);
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Tree), 1);
  // Pinnacles register under Lightning too, so they are taken off the count. With two pinnacles in
  // the scene the registry would hold 5, and 5 - 2 leaves the three rods.
  EXPECT_EQ(registry->GetObstacleCount(::DisasterType::Lightning) -
                static_cast<int>(FindObjectsOfType<LightningPinnacle>().size()),
            3);
  Frames(60 * 4);  // the factory starts clearing
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(DefenseScene, TheCityPlacesOneOfEachDefenseOnAValidSpot) {
  SceneManager::LoadScene("City");
  auto* registry = FindFirstObjectOfType<ObstacleManager>();
  ASSERT_NE(registry, nullptr);
  bool finished = false;
  registry->OnFinishedDistributingObstacles.Add([&finished] { finished = true; });
  Frames(32);
  ASSERT_TRUE(finished);
  const City::WorldBehaviour* world = registry->world.Get();
  const City::BuildingManager* buildings = registry->buildingManager.Get();
  ASSERT_TRUE(world && buildings);
  std::vector<Handle<IObstacle>> placed;
  for (::DisasterType type : {::DisasterType::Earthquake, ::DisasterType::Rain, ::DisasterType::Tornado,
                              ::DisasterType::Meteor, ::DisasterType::Tree, ::DisasterType::Lightning}) {
    SCOPED_TRACE(Reflect::EnumName(type));
    ASSERT_TRUE(registry->HasObstacle(type));
    // Tree and Lightning already have defenses from the level start, so the check is on the
    // increase and not on a total.
    const int before = registry->GetObstacleCount(type);
    registry->DistributeObstacles(type, 1, true, true);
    ASSERT_EQ(registry->GetObstacleCount(type), before + 1);
    // Relies on the registry adding new obstacles at the end of the list; the last entry is the
    // one just placed.
    IObstacle* defense = registry->GetObstacles(type).back().Get();
    ASSERT_NE(defense, nullptr);
    // Kept as a handle, so that the check after the later frames can tell whether the defense
    // still exists.
    placed.emplace_back(defense);
    // No other defense of its type covers it (the start's factory included).
    // A rod is chosen by its building's position, then stands over the
    // building's key tile, so for rods the building's position is what counts.
    const City::SimpleBuildingBehaviour* roof =
        type == ::DisasterType::Lightning
            ? buildings->GetBuildingInTile(world->GetTileFromWorldPosition(defense->Position()))
            : nullptr;
    const Vector3 chosenAt = roof ? roof->transform().position() : defense->Position();
    for (const Handle<IObstacle>& other : registry->GetObstacles(type))
      if (other.Get() && other.Get() != defense) {
        // Height is dropped, since cover is measured on the ground plane. A distance equal to the
        // radius passes: the edge counts as uncovered.
        const Vector3 d = other->Position() - chosenAt;
        EXPECT_GE(Vector3(d.x, 0, d.z).magnitude(), other->InfluenceRadius());
      }
    if (type == ::DisasterType::Lightning) {
      ASSERT_NE(dynamic_cast<LightningRod*>(defense), nullptr);
      ASSERT_NE(roof, nullptr);
      EXPECT_TRUE(roof->IsComplete());
      EXPECT_FALSE(roof->isSceneBuilding);
      // The footprint checks below are for defenses that are buildings themselves, while a rod
      // stands on another building's tile.
      continue;
    }
    auto* building = dynamic_cast<City::SimpleBuildingBehaviour*>(defense);
    ASSERT_NE(building, nullptr);
    const City::MapTile tile(building->instanceData.x, building->instanceData.y);
    const int w = building->width, l = building->length;
    EXPECT_TRUE(world->IsAreaValid(tile, w, l, 2));
    // For a tornado defense just the tile one step in from its corner must be flat and dry, so at
    // (10, 10) that is (11, 11). The other types need their whole footprint to be so.
    const bool ground = type == ::DisasterType::Tornado ? world->IsTileFlat(tile.x + 1, tile.y + 1) &&
                                                              world->IsTileAboveWaterLine(tile.x + 1, tile.y + 1)
                                                        : world->IsAreaFlatAndAboveWaterLine(tile.x, tile.y, w, l);
    EXPECT_TRUE(ground) << "flat and dry";
    // The building map must lead back to this defense from its whole footprint: a 2 by 2 one at
    // (10, 10) owns x 10 to 11 and y 10 to 11.
    for (int x = tile.x; x < tile.x + w; ++x)
      for (int y = tile.y; y < tile.y + l; ++y)
        EXPECT_EQ(buildings->GetBuildingInTile(x, y), building) << x << "," << y;
    // Nothing else stands on its footprint.
    for (const City::SimpleBuildingBehaviour* b : buildings->AllBuildings()) {
      if (b == building) continue;
      // Two rectangles overlap when they do so on both axes. The comparisons are strict, so
      // neighbours may touch: with tile.x 10 and w 2, a building at x 12 gives 12 < 12, which is
      // no overlap.
      EXPECT_FALSE(b->instanceData.x < tile.x + w && tile.x < b->instanceData.x + b->width &&
                   b->instanceData.y < tile.y + l && tile.y < b->instanceData.y + b->length)
          << b->gameObject()->name();
    }
  }
  Frames(120);
  for (const Handle<IObstacle>& defense : placed) {
    ASSERT_NE(defense.Get(), nullptr);
    EXPECT_GT(defense->Integrity(), 0.0f) << Reflect::EnumName(defense->DisasterType());
  }
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  // A failed placement is reported as a warning, which the error count above would miss.
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Warning, "failed to find placement"));
}
