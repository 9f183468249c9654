/*
 * Reads a city kept as XML records in a folder, applies it to a loaded City scene and compares the
 * scene's managers with those records. The order is fixed: load the records, prepare the scene
 * with LoadScene, let two frames pass, then call Apply. The test of bad records works on a copy in
 * the temporary directory, so the Harbour folder itself is only read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/BuildingTemplateManager.h"
#include "world/generation/CityGenerator.h"
#include "world/generation/CityStart.h"
#include "world/generation/HandMadeCity.h"
#include "world/roads/RoadManager.h"
#include "world/terrain/WorldBehaviour.h"

using City::HandMadeCity;
using HandMadeCities = EngineTest;

namespace {

// Binary mode keeps the line endings as they are on disk. A file that cannot be opened gives an
// empty string, which a following Replace then reports.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
// Changes the first match only. The ASSERT leaves this helper but not the calling test, which goes
// on with the text unchanged and marked as failed.
void Replace(std::string& s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
}

// The City scene with its level start off and a city start, switched off,
// over its services: the test applies the city itself.
City::CityStart* LoadScene() {
  SceneManager::LoadScene("City");
  if (GameObject* level = GameObject::Find("Game State")) level->SetActive(false);
  auto* start = GameObject::Create("City Start")->AddComponent<City::CityStart>();
  start->SetEnabled(false);
  start->world = FindFirstObjectOfType<City::WorldBehaviour>();
  start->buildingManager = FindFirstObjectOfType<City::BuildingManager>();
  start->roadManager = FindFirstObjectOfType<City::RoadManager>();
  start->cityGenerator = FindFirstObjectOfType<City::CityGenerator>();
  start->landmarks = FindFirstObjectOfType<City::BuildingTemplateManager>();
  return start;
}

TEST_F(HandMadeCities, TheHarbourLoadsWithItsBuildingsLandmarksAndLayout) {
  std::optional<HandMadeCity> city = HandMadeCity::Load("Harbour");
  ASSERT_TRUE(city.has_value());
  ASSERT_TRUE(city->supplementary.landmarkPacket.has_value());
  City::CityStart* start = LoadScene();
  ASSERT_NE(start, nullptr);
  Frames(2);
  start->Apply(*city);
  City::BuildingManager* manager = start->buildingManager.Get();
  EXPECT_EQ(manager->BuildingCount(), static_cast<int>(city->buildings.size()));
  EXPECT_EQ(manager->defenseLevel.Value(), city->supplementary.defenseLevel);
  City::BuildingTemplateManager* landmarks = start->landmarks.Get();
  // The minus one counts on the Harbour packet holding exactly one empty lot, so a second one in
  // the data would change this number.
  EXPECT_EQ(landmarks->LandmarkCount(), static_cast<int>(city->supplementary.landmarkPacket->size()) - 1)
      << "all but the empty lot";
  City::CityGenerator* generator = start->cityGenerator.Get();
  EXPECT_EQ(generator->core, city->layout.core);
  EXPECT_GT(generator->ScheduledBuildingCount(), 0) << "the free plots wait";
  EXPECT_TRUE(generator->initialized());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(HandMadeCities, ABadRecordIsReportedWithItsFileAndTheRestLoads) {
  const std::filesystem::path from = HandMadeCity::Folder("Harbour");
  const std::filesystem::path to = std::filesystem::temp_directory_path() / "handmade-city-test" / "Broken";
  // A failed ASSERT leaves the test before the removal at its end, so remains of an earlier run
  // are cleared here; copy_file would otherwise fail on files that exist.
  std::filesystem::remove_all(to);
  std::filesystem::create_directories(to);
  for (const char* f : {"WorldData.xml", "CityGenerationData.xml", "SupplementaryData.xml"})
    std::filesystem::copy_file(from / f, to / f);
  std::string buildings = Read(from / "Buildings.xml");
  // The digit goes in front of the stored index, so 7 would become 47. Only the first record is
  // changed, which is why the error below names index 0 and exactly one building is absent.
  Replace(buildings, "<buildingTypeIndex>", "<buildingTypeIndex>4");  // an unknown type, two digits long
  Write(to / "Buildings.xml", buildings);
  std::optional<HandMadeCity> city = HandMadeCity::LoadFrom(to.string());
  // An unknown type is still well-formed XML, so a city is returned and its list keeps the bad
  // record; the building count after Apply is therefore one below the size of that list.
  ASSERT_TRUE(city.has_value());
  City::CityStart* start = LoadScene();
  Frames(2);
  start->Apply(*city);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, (to / "Buildings.xml").string() + ": buildingInstances[0]"));
  EXPECT_EQ(start->buildingManager->BuildingCount(), static_cast<int>(city->buildings.size()) - 1);

  // Text that is not the record: the file and the element are named, and
  // no city comes of it.
  std::string supplementary = Read(from / "SupplementaryData.xml");
  Replace(supplementary, "<type>CapitolBuilding</type>", "<type>Castle</type>");
  Write(to / "SupplementaryData.xml", supplementary);
  // Two files are now bad at once. Both must be reported by the same load, so the absent file may
  // not end the reading early.
  std::filesystem::remove(to / "WorldData.xml");
  // Without this, messages of the first load could satisfy the checks below.
  log->Clear();
  EXPECT_FALSE(HandMadeCity::LoadFrom(to.string()).has_value());
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, (to / "WorldData.xml").string() + ": the file cannot be read"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, (to / "SupplementaryData.xml").string() + ": "));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Castle")) << "the bad value and its type";
  std::filesystem::remove_all(to.parent_path());
}

}  // namespace
