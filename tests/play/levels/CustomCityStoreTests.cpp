// Saving a hand-made city into the dataset: the parts asked for, read back
// equal, and a failed write that keeps what was stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/FileFaults.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "play/levels/CustomCityDataset.h"

namespace {

// Gives a test its own data root under the system's temp folder and points the application at it,
// so relative paths lead there and not to the real datasets. The process id in the name keeps test
// processes apart.
class CustomCitySaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = Application::dataPath();
    root = std::filesystem::temp_directory_path() / ("disaster-city-custom-cities-" + std::to_string(::getpid()));
    // A run that died before TearDown() may have left a folder under the same process id, so it
    // goes first. Then an empty dataset is written for Load() to find.
    std::filesystem::remove_all(root);
    Files::CreateDirectory(root / "datasets");
    Files::WriteAllText(root / "datasets" / "CustomCities.json", R"({"customCities": []})");
    Application::SetDataPath(root);
  }
  void TearDown() override {
    Application::SetDataPath(previous);
    std::filesystem::remove_all(root);
  }
  // Building i stands at x = i with height 3 + i, so City(2) has heights 3 and 4.
  static CustomCityDefinition City(int buildings) {
    CustomCityDefinition d;
    d.worldData.waterLevel = 2;
    for (int i = 0; i < buildings; ++i) {
      City::BuildingInstance b;
      b.x = i;
      b.y = 1;
      b.height = 3 + i;
      d.buildingInstances.push_back(b);
    }
    d.supplementaryData.defenseLevel = 2;
    return d;
  }

  LogCapture log;
  std::filesystem::path previous, root;
  const SaveFlags flags = static_cast<SaveFlags>(23);
};

TEST_F(CustomCitySaveTest, ASavedCityReadsBackEqualUnderANewEntry) {
  CustomCityDataset d = CustomCityDataset::Load("datasets/CustomCities.json");
  ASSERT_TRUE(d.Save(2, 5, City(2), flags, "datasets/CustomCities.json"));
  // Loaded again from disk, so the checks cover what was written and not what d holds in memory.
  const CustomCityDataset again = CustomCityDataset::Load("datasets/CustomCities.json");
  ASSERT_TRUE(again.Has(2, 5));
  CustomCityDefinition read;
  ASSERT_TRUE(again.TryGet(2, 5, read));
  EXPECT_EQ(read.buildingInstances.size(), 2u);
  EXPECT_EQ(read.buildingInstances[1].height, 4);
  EXPECT_EQ(read.worldData.waterLevel, 2);
  EXPECT_EQ(read.supplementaryData, City(2).supplementaryData);
  EXPECT_FALSE(read.hydrixSnapshot) << "no water without the Fluid flag";
  EXPECT_TRUE(std::filesystem::exists(root / "cities" / "Level2City5" / "Buildings.xml"));
}

TEST_F(CustomCitySaveTest, AFailedWriteKeepsTheStoredCity) {
  CustomCityDataset d = CustomCityDataset::Load("datasets/CustomCities.json");
  ASSERT_TRUE(d.Save(1, 3, City(1), flags, "datasets/CustomCities.json"));
  const std::string before = *Files::TryReadAllText(root / "cities" / "Level1City3" / "Buildings.xml");
  for (FileOperation failing : {FileOperation::Write, FileOperation::Rename}) {
    // EIO for the chosen operation on Buildings.xml and 0 for everything else, so the save fails
    // at that step. The faults last for one turn of the loop; the reads after it run without them.
    ScopedFileFaults faults([failing](FileOperation op, const std::filesystem::path& p) {
      return op == failing && p.string().find("Buildings.xml") != std::string::npos ? EIO : 0;
    });
    // City(3) differs from the stored City(1), so a partly replaced entry would show as changed
    // text or as three buildings.
    EXPECT_FALSE(d.Save(1, 3, City(3), flags, "datasets/CustomCities.json"));
  }
  EXPECT_EQ(*Files::TryReadAllText(root / "cities" / "Level1City3" / "Buildings.xml"), before);
  CustomCityDefinition read;
  ASSERT_TRUE(CustomCityDataset::Load("datasets/CustomCities.json").TryGet(1, 3, read));
  EXPECT_EQ(read.buildingInstances.size(), 1u);
}

TEST_F(CustomCitySaveTest, AFolderNameWithASeparatorIsRefused) {
  // The value names the city's folder, and with "a/b" it would reach one folder further down.
  // Parsing already refuses it.
  EXPECT_THROW(CustomCityDataset::Parse(R"({"customCities": [{"key": 1, "value": [{"key": 2, "value": "a/b"}]}]})",
                                        "datasets/CustomCities.json"),
               DataError);
}

}  // namespace
