#pragma once
// The player's progress, kept in the save store, and the run in hand, kept
// in memory. Every writer of the progress saves the store to disk at once
// while automaticallySaveChanges is on; a batch switches it off, writes its
// keys, switches it on and saves once.
//
// Keys: plain ones ("StarsSpent", "HighestLevelUnlocked", "VersionNumber",
// ...), numbered ones from GetKey ("2_HighestCityUnlocked", "1_Upgrade",
// "1_IntroducedCity_4") and typed records of a city under its number, the
// record's full type name and its level ("3_City.WorldData_2",
// "0_SessionDetails_-1").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "engine/data/XmlRecord.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/rules/Enumerations.h"

REFLECT_ENUM(ShakePreference, int, None = 0, Reduced = 1, Default = 2)

class SaveState {
 public:
  // Player settings, stored by number inside their keys.
  REFLECT_NESTED_ENUM(Settings, int, None = 0, AutoRotate = 5, Rumble = 8, HighPerformance = 10)

  static inline bool automaticallySaveChanges = true;

  // --- The current run (never saved) ---

  // 1..5 a story level, -1 arcade, -2 sandbox, -3 daily challenge, 0 none.
  static int Level() { return level_; }
  static void SetLevel(int level) { level_ = level; }
  // 1..12 a story city, 0 none or the temporary city, -2 the sandbox city.
  static int City() { return city_; }
  static void SetCity(int city) { city_ = city; }
  // Derived from Level and City; setting it writes them.
  static ::GameMode GameMode();
  static void SetGameMode(::GameMode mode);
  static bool IsIntroductoryLevel() { return city_ == 1 && level_ == 1; }
  // The random state to restore when the play scene starts again.
  static const std::optional<RandomState>& RandomStateSnapshot() { return randomStateSnapshot_; }
  static void SetRandomStateSnapshot(std::optional<RandomState> state) { randomStateSnapshot_ = state; }
  static DisasterType SetpieceDisaster() { return setpieceDisaster_; }
  static void SetSetpieceDisaster(DisasterType type) { setpieceDisaster_ = type; }
  // The play scene is being reloaded automatically.
  static bool IsAutoReload() { return isAutoReload_; }
  static void SetIsAutoReload(bool value) { isAutoReload_ = value; }

  // --- Stars and upgrades ---

  static int StarsSpent();
  static void SetStarsSpent(int stars);
  // The scores of the level's finished cities 1..12.
  static int GetStarsEarned(int level);
  static int TotalStarsEarned();
  static int StarBalance();  // may be negative
  static int GetUpgradeLevel(UpgradeType upgradeType);
  static void SetUpgradeLevel(UpgradeType upgradeType, int level);
  static bool HasUpgrade(UpgradeType upgradeType) { return GetUpgradeLevel(upgradeType) > 0; }
  static int StrikeCount();
  // A setpiece other than the volcano has been bought.
  static bool OptionalSetpieceDisaster();

  // --- Story progress ---

  static int HighestLevelUnlocked();  // 1..5
  static void SetHighestLevelUnlocked(int level);
  static int GetHighestCityUnlocked(int level);  // 1..12
  static void SetHighestCityUnlocked(int level, int city);
  // The cinematic after the last story level.
  static constexpr int FinaleCinematic = 6;
  static bool HasPlayedCinematic(int level);  // level 6 is the finale
  static void MarkCinematicPlayed(int level, bool value = true);
  static bool HasIntroducedCity(int level, int city);
  static void MarkCityIntroduced(int level, int city, bool value = true);
  static bool HasExplainedFeature(ExplainableFeature feature);
  static void MarkFeatureExplained(ExplainableFeature feature, bool value = true);
  static bool HasUnlockedLandmark(LandmarkType landmarkType);

  // --- Versions ---

  // "VersionNumber", or for the earliest saves their float version times
  // 1000; setting writes "VersionNumber" only.
  static int SerializedVersion();
  static void SetSerializedVersion(int version);
  static float ObsoleteSerializedVersion();
  static void SetObsoleteSerializedVersion(float version);

  // --- Settings ---

  static float Volume();  // 0..1
  static void SetVolume(float volume);
  static ShakePreference ScreenShakePreference();
  static void SetScreenShakePreference(ShakePreference preference);
  static float ScreenShakeIntensity();  // 0, 0.5 or 1
  static bool GetSetting(Settings setting, bool defaultValue = false);
  static void SetSetting(Settings setting, bool value);

  // --- Daily challenge ---

  static int ChallengeStreak();
  static void SetChallengeStreak(int streak);
  // The zero date and time when never completed.
  static DateTime LastChallengeCompleted();
  static int DaysSinceLastChallengeCompleted();
  static bool HasCompletedChallengeToday() { return DaysSinceLastChallengeCompleted() == 0; }
  // Once a day: stores now and adds one to the streak.
  static void MarkChallengeCompleted();
  // False, after resetting the streak, when the last completion was two or
  // more days ago.
  static bool CheckChallengeStreak();

  // --- Typed records per city and level ---

  // "{0}_{1}", or "{0}_{1}_{2}" when the version is not 0.
  static std::string GetKey(int index, std::string_view description, int version = 0);
  // The record type's full name: "City.WorldData", "City.BuildingInstance[]".
  template <class T>
  static std::string Description() {
    return XmlRecord::TypeName(Reflect::TypeOf<T>());
  }

  // For the typed records the index is the city and the version the level.
  template <class T>
  static void Save(const T& data, int index, int version = 0) {
    SaveData::SetObject(data, GetKey(index, Description<T>(), version));
    SaveIfAutomatic();
  }
  // None when absent, empty or unreadable.
  template <class T>
  static std::optional<T> Load(int index, int version = 0) {
    return SaveData::GetObject<T>(GetKey(index, Description<T>(), version));
  }
  template <class T>
  static bool TryLoad(T& rval, int index, int version = 0) {
    std::optional<T> loaded = Load<T>(index, version);
    rval = loaded ? std::move(*loaded) : T{};
    return loaded.has_value();
  }
  template <class T>
  static bool HasKey(int index, int version = 0) {
    return SaveData::HasKey(GetKey(index, Description<T>(), version));
  }
  template <class T>
  static void Delete(int index, int version = 0) {
    DeleteRecord(index, Description<T>(), version);
  }
  // Deletes the key of a record by its description; saves when automatic.
  static void DeleteRecord(int index, std::string_view description, int version = 0);
  // The city generation data, buildings, water and world of a city and
  // level, each deletion saved on its own while automatic saving is on.
  // Supplementary data, city details and results stay.
  static void DeleteCity(int city, int level = 0);

  static void SaveIfAutomatic() {
    if (automaticallySaveChanges) SaveData::Save();
  }

 private:
  static inline int level_ = 0;
  static inline int city_ = 0;
  static inline std::optional<RandomState> randomStateSnapshot_;
  static inline DisasterType setpieceDisaster_ = DisasterType::None;
  static inline bool isAutoReload_ = false;
};
