/*
 * Looks up, checks and saves hand-made cities, which an index maps from level and city to a folder
 * name. Load and Parse validate the index; a lookup then reads the city's folder, rejects
 * misplaced buildings and adds stored water if there is any. Save turns the chosen parts into
 * text, writes them beside their targets and renames them into place. It replaces the index in
 * memory only once all files are written, so a failed save leaves that index as it was.
 */
#include "play/levels/CustomCityDataset.h"

#include <algorithm>
#include <filesystem>

#include "engine/data/XmlRecord.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "play/levels/DatasetFile.h"
#include "play/levels/LevelDatasetChecks.h"
#include "water/hydrix/HydrixSnapshotData.h"
#include "world/generation/HandMadeCity.h"

// Assigns `definition` only after every check has passed, so on false the caller's value is
// unchanged. A city without an index entry fails silently; one that is listed but unusable is
// logged.
bool CustomCityDataset::TryGet(int level, int city, CustomCityDefinition& definition) const {
  const auto* cities = customCities.Find(level);
  const std::string* folder = cities ? cities->Find(city) : nullptr;
  if (!folder) return false;
  // Read afresh each time: the copy is the caller's own.
  std::optional<City::HandMadeCity> data = City::HandMadeCity::Load(*folder);
  if (!data) {
    Log::Error("hand-made city {0} of level {1}, city {2} cannot be read: a city is generated instead", *folder, level,
               city);
    return false;
  }
  const std::string problem =
      BuildingProblem(data->world, data->buildings, (std::filesystem::path(data->folder) / "Buildings.xml").string());
  if (!problem.empty()) {
    Log::Error("{0}: a city is generated instead", problem);
    return false;
  }
  // Water is optional: without a file the snapshot stays null and nothing is logged. An unreadable
  // file, whether the read returns false or throws, also ends in null, so a half-filled snapshot
  // is never passed on and the city still loads.
  std::shared_ptr<HYDRIX::HydrixSnapshotData> water;
  const std::filesystem::path waterFile = std::filesystem::path(data->folder) / kCustomCityFluidFile;
  if (Files::Exists(waterFile)) {
    water = std::make_shared<HYDRIX::HydrixSnapshotData>();
    std::optional<std::string> text = Files::TryReadAllText(waterFile);
    try {
      if (!text || !XmlRecord::Read(Reflect::TypeOf<HYDRIX::HydrixSnapshotData>(), water.get(), *text)) water.reset();
    } catch (const std::exception& e) {
      Log::Error("{0}: {1}", waterFile.string(), e.what());
      water.reset();
    }
    if (!water)
      Log::Error("{0}: the stored water cannot be read; the city is filled to its water line", waterFile.string());
  }
  // Starting from a fresh value keeps nothing from an earlier city in the caller's definition.
  definition = CustomCityDefinition{};
  definition.hydrixSnapshot = std::move(water);
  definition.worldData = std::move(data->world);
  definition.buildingInstances = std::move(data->buildings);
  definition.cityGenerationData = data->layout;
  definition.supplementaryData = std::move(data->supplementary);
  definition.folder = data->folder;
  return true;
}

bool CustomCityDataset::Has(int level, int city) const {
  const auto* cities = customCities.Find(level);
  return cities && cities->Find(city);
}

// Returns a message for the first misplaced building, or the empty text when there is none.
std::string CustomCityDataset::BuildingProblem(const City::WorldData& world,
                                               const std::vector<City::BuildingInstance>& buildings,
                                               const std::string& file) {
  const int t = world.TileMapSize();
  const int n = world.heightMapSize;
  // Without a full square of heights the samples cannot be indexed, so then only the map bounds
  // are checked.
  const bool heights = static_cast<int>(world.heightMap.size()) == n * n;
  // Samples are stored row by row: with n = 5, (2, 1) is at index 7.
  const auto height = [&](int x, int y) { return world.heightMap[static_cast<size_t>(y) * n + x]; };
  for (size_t i = 0; i < buildings.size(); ++i) {
    const City::BuildingInstance& b = buildings[i];
    const std::string field = file + ": buildingInstances[" + std::to_string(i) + "]: ";
    // Must come before the height test, which uses the tile's position as an index.
    if (b.x < 0 || b.y < 0 || b.x >= t || b.y >= t)
      return field + "tile (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ") lies off the map of " +
             std::to_string(t) + " x " + std::to_string(t) + " tiles";
    if (!heights) continue;
    const int w = world.waterLevel;
    // A tile has a height at each of its four corners, and one corner at or below the water level
    // is enough to reject it: with water at 10, corners 12, 12, 12 and 10 fail. Tiles in the last
    // row and column read sample t, so the height map has to be at least one sample wider than the
    // tile map.
    if (height(b.x, b.y) <= w || height(b.x + 1, b.y) <= w || height(b.x, b.y + 1) <= w ||
        height(b.x + 1, b.y + 1) <= w)
      return field + "tile (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ") lies under water";
  }
  return {};
}

namespace {

// One file of a save: where it goes and what it holds, first written
// beside its old one.
struct CustomCityPendingFile {
  std::filesystem::path target;
  std::string text;
  // The new text lies in the target's own folder, so putting it in place is a rename within one
  // directory.
  std::filesystem::path Beside() const { return target.string() + ".new"; }
};

template <class T>
CustomCityPendingFile CustomCityRecordFile(const std::filesystem::path& target, const T& value) {
  return {target, XmlRecord::Write(Reflect::TypeOf<T>(), &value)};
}

// All files beside, then each renamed over its old one; a failure before
// the renames removes what was written beside and changes nothing.
bool CustomCityWriteAll(const std::vector<CustomCityPendingFile>& files) {
  // Nothing in place is touched until every text has been written out in full, so a full disk, for
  // example, shows up while the old files are still whole.
  size_t written = 0;
  try {
    for (const CustomCityPendingFile& f : files) {
      Files::CreateDirectory(f.target.parent_path());
      Files::WriteAllText(f.Beside(), f.text);
      ++written;
    }
  } catch (const std::exception& e) {
    Log::Error("The hand-made city was not saved: {0}", e.what());
    // Covers the whole list and not just the files counted, since the write that failed may have
    // left part of its file behind.
    for (size_t i = 0; i < files.size(); ++i) Files::Delete(files[i].Beside());
    return false;
  }
  try {
    for (const CustomCityPendingFile& f : files) Files::Move(f.Beside(), f.target);
  } catch (const std::exception& e) {
    // Files renamed before the failure stay in their new state; only the remaining new texts are
    // cleared away.
    Log::Error("The hand-made city was saved only in part: {0}", e.what());
    for (const CustomCityPendingFile& f : files) Files::Delete(f.Beside());
    return false;
  }
  return written == files.size();
}

// Throws DataError at the first bad entry, with its place in the message, as in
// "customCities[2][7]".
void CheckCustomCityIndex(const CustomCityDataset& d, const std::string& file) {
  for (const auto& level : d.customCities.entries)
    for (const auto& city : level.value.entries) {
      const std::string where =
          file + ": customCities[" + std::to_string(level.key) + "][" + std::to_string(city.key) + "]: ";
      if (!LevelDatasetChecks::IsStoryLevel(level.key))
        throw DataError(where + "level " + std::to_string(level.key) + " is not a story level 1..5");
      if (!LevelDatasetChecks::IsStoryCity(city.key))
        throw DataError(where + "city " + std::to_string(city.key) + " is outside 1..12");
      if (city.value.empty()) throw DataError(where + "names no folder");
      // The name is joined into a path by HandMadeCity::Folder, so it has to be a single folder
      // name: separators, "." and ".." would lead to another place.
      if (city.value.find_first_of("/\\") != std::string::npos || city.value == "." || city.value == "..")
        throw DataError(where + "the folder name '" + city.value + "' is not a plain name");
    }
}

}  // namespace

// Level 2, city 7 gives "Level2City7".
std::string CustomCityDataset::DefaultName(int level, int city) {
  return "Level" + std::to_string(level) + "City" + std::to_string(city);
}

// Writes the parts chosen by `flags`; parts left out keep their files. Returns false when writing
// fails, but throws DataError when a new entry makes the index invalid.
bool CustomCityDataset::Save(int level, int city, const CustomCityDefinition& definition, SaveFlags flags,
                             const std::string& file) {
  // Changes go into a copy, which replaces this object only at the end.
  CustomCityDataset index = *this;
  std::string name;
  const auto* cities = customCities.Find(level);
  const std::string* known = cities ? cities->Find(city) : nullptr;
  // A listed city keeps the folder it already has, whatever its name; only a new one gets the
  // default name.
  name = known ? *known : DefaultName(level, city);
  if (!known) {
    auto& levels = index.customCities.entries;
    auto it = std::find_if(levels.begin(), levels.end(), [&](const auto& e) { return e.key == level; });
    if (it == levels.end()) it = levels.insert(levels.end(), {level, {}});
    it->value.entries.push_back({city, name});
    // Checked before any file is written, so a bad level or city number leaves no folder behind.
    CheckCustomCityIndex(index, file);
  }
  const std::filesystem::path folder = City::HandMadeCity::Folder(name);
  const auto has = [flags](SaveFlags part) { return (flags & part) == part; };
  std::vector<CustomCityPendingFile> files;
  if (has(SaveFlags::Terrain)) files.push_back(CustomCityRecordFile(folder / "WorldData.xml", definition.worldData));
  if (has(SaveFlags::Buildings))
    files.push_back(CustomCityRecordFile(folder / "Buildings.xml", definition.buildingInstances));
  if (has(SaveFlags::CityGenerationData))
    files.push_back(CustomCityRecordFile(folder / "CityGenerationData.xml", definition.cityGenerationData));
  if (has(SaveFlags::SupplementaryData))
    files.push_back(CustomCityRecordFile(folder / "SupplementaryData.xml", definition.supplementaryData));
  // Without a snapshot there is nothing to write, and a water file from an earlier save stays.
  if (has(SaveFlags::Fluid) && definition.hydrixSnapshot)
    files.push_back(CustomCityRecordFile(folder / kCustomCityFluidFile, *definition.hydrixSnapshot));
  // The index goes last because files are renamed in list order: it names the new folder only once
  // the city's own files are in place.
  if (!known)
    files.push_back({Application::dataPath() / file,
                     JsonCodec::Write(Reflect::TypeOf<CustomCityDataset>(), &index).dump(1) + "\n"});
  if (!CustomCityWriteAll(files)) return false;
  *this = std::move(index);
  return true;
}

CustomCityDataset CustomCityDataset::Load(const std::string& file) {
  CustomCityDataset d = Datasets::Read<CustomCityDataset>(file);
  // One bad entry rejects the whole index instead of being dropped from it.
  CheckCustomCityIndex(d, file);
  return d;
}

// Applies the same entry checks as Load to a text already in memory.
CustomCityDataset CustomCityDataset::Parse(const std::string& text, const std::string& file) {
  CustomCityDataset d = Datasets::Parse<CustomCityDataset>(text, file);
  CheckCustomCityIndex(d, file);
  return d;
}

void CustomCityDataset::DescribeType(Reflect::TypeBuilder<CustomCityDataset>& t) {
  t.FullName("CustomCityDataset");
  // Save writes the index through this description, so the field's name is part of the file
  // format.
  t.Field("customCities", &CustomCityDataset::customCities);
}
