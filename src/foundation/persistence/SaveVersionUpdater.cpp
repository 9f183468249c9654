/*
 * Rewrites the save store from an older layout to a newer one, one step per call of Upgrade.
 * Upgrade switches automatic saving off, runs the step's changes in memory, raises the stored
 * version and saves once. The step methods called on their own lack that frame, so with automatic
 * saving on they would write half-made states to disk. Moves read a record from its old key, write
 * it under the new one and then delete the old.
 */
#include "foundation/persistence/SaveVersionUpdater.h"

#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "foundation/persistence/Counter.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/EnumOrder.h"
#include "play/records/CityDetails.h"
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/records/WorldData.h"

namespace {

// Early saves kept per-city data at level 0 and the arcade result under city -1.
constexpr int kOldCityLevel = 0;
constexpr int kOldArcadeCity = -1;

// The obsolete record of the city core's tile, a bare vector.
std::string OldCoreDescription() { return SaveState::Description<Vector2>(); }
// The obsolete list of scheduled buildings, only ever deleted.
std::string OldScheduleDescription() { return SaveState::Description<std::vector<City::ScheduledBuilding>>(); }

using BuildingArray = std::vector<City::BuildingInstance>;
using OldBuildingArray = std::vector<City::SimpleBuildingInstance>;

void DeleteOld(int index, std::string_view description, int version = kOldCityLevel) {
  SaveData::DeleteKey(SaveState::GetKey(index, description, version));
}

template <class T>
void DeleteOld(int index, int version = kOldCityLevel) {
  DeleteOld(index, SaveState::Description<T>(), version);
}

// Moves a record of type T to another key when it can be read.
template <class T>
void MoveRecord(int fromIndex, int fromVersion, int toIndex, int toVersion) {
  // A missing or unreadable record leaves both keys alone. The two keys must differ, because the
  // delete comes last and would otherwise remove the record just saved.
  T record;
  if (!SaveState::TryLoad(record, fromIndex, fromVersion)) return;
  SaveState::Save(record, toIndex, toVersion);
  SaveState::Delete<T>(fromIndex, fromVersion);
}

// Shifts progress that was counted from 0 so that it counts from 1: the flag of old level 3, city
// 4, "3_IntroducedCity_4", ends up under "4_IntroducedCity_5".
void UpdateState() {
  // Reads and writes the same key, so a second run would shift it again. Adding 1.0 computes in
  // floating point, where the largest int does not overflow.
  SaveState::SetHighestLevelUnlocked(Mathf::SaturatingToInt(SaveData::GetInt("HighestLevelUnlocked") + 1.0));
  Log::Info("UPDATING STATE");
  // Downwards, so that no old value is overwritten before it is read.
  for (int level = Constants::Levels; level >= 1; --level) {
    const int old = level - 1;
    SaveState::MarkCinematicPlayed(level, SaveState::HasPlayedCinematic(old));
    SaveData::DeleteKey(SaveState::GetKey(old, "PlayedCinematic"));
    for (int city = Constants::Cities; city >= 1; --city) {
      SaveState::MarkCityIntroduced(level, city, SaveState::HasIntroducedCity(old, city - 1));
      SaveData::DeleteKey(SaveState::GetKey(old, "IntroducedCity", city - 1));
    }
    // The raw number, not the clamped reading: the last old city index, 11,
    // becomes city 12.
    std::string highestKey = SaveState::GetKey(old, "HighestCityUnlocked");
    SaveState::SetHighestCityUnlocked(level, Mathf::SaturatingToInt(SaveData::GetInt(highestKey) + 1.0));
    SaveData::DeleteKey(highestKey);
  }
}

// Walks downwards because each city's target key is the source key of the city above, which must
// be emptied first: old 11 moves to 12 before old 10 moves to 11.
void UpdateCities() {
  Log::Info("UPDATING CITIES");
  for (int city = Constants::Cities; city >= 1; --city) {
    const int old = city - 1;
    std::string coreKey = SaveState::GetKey(old, OldCoreDescription(), kOldCityLevel);
    if (std::optional<Vector2> core = SaveData::GetObject<Vector2>(coreKey)) {
      SaveState::Save(CityGenerationData(core->x, core->y), city, kOldCityLevel);
      SaveData::DeleteKey(coreKey);
    }
    SaveData::DeleteKey(SaveState::GetKey(old, OldScheduleDescription(), kOldCityLevel));
    OldBuildingArray oldBuildings;
    if (SaveState::TryLoad(oldBuildings, old, kOldCityLevel)) {
      BuildingArray buildings(oldBuildings.begin(), oldBuildings.end());
      SaveState::Save(buildings, city, kOldCityLevel);
      SaveState::Delete<OldBuildingArray>(old, kOldCityLevel);
    }
    MoveRecord<City::WorldData>(old, kOldCityLevel, city, kOldCityLevel);
    MoveRecord<CityDetails>(old, kOldCityLevel, city, kOldCityLevel);
    // Results change both numbers: old city 4 at level 0, "4_SessionDetails", becomes
    // "5_SessionDetails_1".
    for (int level = Constants::Levels; level >= 1; --level) MoveRecord<SessionDetails>(old, level - 1, city, level);
  }
}

void DeleteOldData() {
  Log::Info("DELETING OLD DATA");
  DeleteOld(kOldArcadeCity, OldCoreDescription());
  DeleteOld(kOldArcadeCity, OldScheduleDescription());
  SaveState::Delete<BuildingArray>(kOldArcadeCity, kOldCityLevel);
  SaveState::Delete<City::WorldData>(kOldArcadeCity, kOldCityLevel);
  DeleteOld<OldBuildingArray>(kOldArcadeCity);
  // Cities 3 and 6 in the new count were 2 and 5 in the old one, so this has to follow
  // UpdateCities.
  SaveState::DeleteCity(3, kOldCityLevel);
  SaveState::DeleteCity(6, kOldCityLevel);
}

void UpdateArcade() {
  Log::Info("UPDATING ARCADE");
  // With no version given the key is "-1_SessionDetails"; the result moves to
  // "0_SessionDetails_-1".
  std::string oldKey = SaveState::GetKey(kOldArcadeCity, SaveState::Description<SessionDetails>());
  if (std::optional<SessionDetails> result = SaveData::GetObject<SessionDetails>(oldKey)) {
    SaveState::Save(*result, Constants::TempCity, Constants::ArcadeLevel);
    SaveData::DeleteKey(oldKey);
  }
}

// Moves one enumeration's old measures into the saved counters. They go
// straight into the store rather than the counters' cache, so that they are
// saved together with the deletion of the old keys.
template <class E>
void MoveMeasures() {
  for (E member : EnumMembersInOrder<E>()) {
    std::string name = Reflect::EnumName(member);
    std::string oldKey = "Measure_" + name;
    // Adds to the counter instead of replacing it, so the old key has to go in the same batch, or
    // a repeat would count its number twice.
    Counter::AddToSaved(name, SaveData::GetInt(oldKey));
    SaveData::DeleteKey(oldKey);
  }
}

void UpdateStatistics() {
  Log::Info("UPDATING STATISTICS");
  MoveMeasures<Counter::Statistic>();
  MoveMeasures<DisasterType>();
  MoveMeasures<ObjectiveType>();
}

}  // namespace

// These numbers serve twice: VersionManager runs a step for stores below its number, and Upgrade
// stamps the store with it.
int SaveVersionUpdater::VersionOf(Target target) {
  switch (target) {
    case Target::To0914: return 914;
    case Target::To0940: return 940;
    case Target::To0950: return 950;
  }
  return 0;
}

// Leaves automatic saving on whatever it was before, so it must not run inside another batch.
void SaveVersionUpdater::Upgrade(int serializedVersion, Target target) {
  SaveState::automaticallySaveChanges = false;
  try {
    Log::Info("UPDATING SAVE DATA FROM v{0}", serializedVersion);
    switch (target) {
      case Target::To0914: Upgrade0914(); break;
      case Target::To0940: Upgrade0940(); break;
      case Target::To0950: Upgrade0950(); break;
      default: break;
    }
    int reached = VersionOf(target);
    // Only raises the number, and does so before the save, so changes and version reach the disk
    // together.
    if (reached > SaveState::SerializedVersion()) SaveState::SetSerializedVersion(reached);
    Log::Info("SAVING CHANGES");
    SaveData::Save();
    Log::Info("FINISHED UPDATING SAVE DATA");
  } catch (...) {
    // The file still holds the store from before the step; the half-made
    // changes must not reach it with a later save.
    SaveData::Unload();
    SaveState::automaticallySaveChanges = true;
    throw;
  }
  SaveState::automaticallySaveChanges = true;
}

void SaveVersionUpdater::Upgrade0914() {
  UpdateState();
  UpdateCities();
  DeleteOldData();
  UpdateArcade();
  UpdateStatistics();
}

void SaveVersionUpdater::Upgrade0940() {
  Log::Info("DELETING OBSOLETE STORY DATA");
  // Step 0914 leaves city data at level 0, while results are kept per level and go in the loop
  // below. The arcade result under city 0 is outside both loops and stays.
  for (int city = 1; city <= Constants::Cities; ++city) SaveState::DeleteCity(city, kOldCityLevel);
  for (int level = 1; level <= Constants::Levels; ++level) {
    SaveState::MarkCinematicPlayed(level, false);
    SaveState::SetHighestCityUnlocked(level, 0);
    for (int city = 1; city <= Constants::Cities; ++city) {
      SaveState::MarkCityIntroduced(level, city, false);
      SaveState::Delete<SessionDetails>(city, level);
    }
  }
  SaveState::MarkCinematicPlayed(SaveState::FinaleCinematic, false);
  SaveState::SetHighestLevelUnlocked(0);
  SaveState::SetStarsSpent(0);
  for (ExplainableFeature feature : Reflect::EnumValues<ExplainableFeature>())
    SaveState::MarkFeatureExplained(feature, false);
}

void SaveVersionUpdater::Upgrade0950() {
  Log::Info("DELETING OBSOLETE STORY DATA");
  DeleteCityData(1, 8);
  DeleteCityData(3, 12);
}

// Takes the level first, as MarkCityIntroduced does, while the calls for records take the city
// first. Level 1, city 8 clears keys such as "8_City.WorldData_1".
void SaveVersionUpdater::DeleteCityData(int level, int city) {
  SaveState::DeleteCity(city, level);
  SaveState::MarkCityIntroduced(level, city, false);
  SaveState::Delete<SessionDetails>(city, level);
}
