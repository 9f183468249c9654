/*
 * Puts names, limits and defaults for progress, settings and the daily challenge on top of
 * SaveData, and keeps the current run in level_ and city_, from which the game mode is derived.
 * Setters of stored values change the store first and then call SaveIfAutomatic, which decides
 * about saving. Values that exist once per level, upgrade or setting get their keys from GetKey,
 * so its format ties readers, writers and deletions together.
 */
#include "foundation/persistence/SaveState.h"

#include <vector>

#include "engine/core/Application.h"
#include "engine/math/Mathf.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/rules/Constants.h"
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/records/WorldData.h"

// The finale shares the "PlayedCinematic" keys with the levels, so its number has to lie outside 1
// to Levels.
static_assert(SaveState::FinaleCinematic == Constants::Levels + 1, "the finale follows the last level");

namespace {

// The water snapshot belongs to the fluid simulation; only its key is known here.
constexpr std::string_view kWaterSnapshotDescription = "HYDRIX.HydrixSnapshotData";

// These texts are the keys inside save files. Changing one cuts off the values already saved under
// it, and its reader falls back to the default.
constexpr std::string_view kStarsSpentKey = "StarsSpent";
constexpr std::string_view kHighestLevelKey = "HighestLevelUnlocked";
constexpr std::string_view kVersionKey = "VersionNumber";
constexpr std::string_view kObsoleteVersionKey = "SerializedVersion";
constexpr std::string_view kVolumeKey = "VolumeSetting";
constexpr std::string_view kShakeKey = "ScreenShakePreference";
constexpr std::string_view kStreakKey = "ChallengeStreak";
constexpr std::string_view kLastChallengeKey = "LastChallengeCompleted";

// Hand-edited stores may hold any number; sums stop at the ends of the range.
int SaturatingAdd(int a, int b) { return Mathf::SaturatingToInt(static_cast<double>(a) + static_cast<double>(b)); }

void SetIntAndSave(std::string_view key, int value) {
  SaveData::SetInt(key, value);
  SaveState::SaveIfAutomatic();
}

void SetBoolAndSave(std::string_view key, bool value) {
  SaveData::SetBool(key, value);
  SaveState::SaveIfAutomatic();
}

}  // namespace

// --- The current run ---

GameMode SaveState::GameMode() {
  if (level_ == 0 && city_ == 0) return ::GameMode::Undefined;
  if (level_ > 0 && city_ > 0) return ::GameMode::StoryMode;
  if (level_ == Constants::ArcadeLevel && city_ == Constants::TempCity) return ::GameMode::ArcadeMode;
  if (level_ == Constants::SandboxLevel && city_ == Constants::SandboxCity) return ::GameMode::SandboxMode;
  // The city plays no part in this test, and SetGameMode leaves city_ as it was for this mode.
  if (level_ == Constants::DailyChallengeLevel) return ::GameMode::DailyChallengeMode;
  return ::GameMode::Invalid;
}

void SaveState::SetGameMode(::GameMode mode) {
  switch (mode) {
    case ::GameMode::Undefined:
      level_ = 0;
      city_ = 0;
      break;
    case ::GameMode::ArcadeMode:
      level_ = Constants::ArcadeLevel;
      city_ = Constants::TempCity;
      break;
    case ::GameMode::SandboxMode:
      level_ = Constants::SandboxLevel;
      city_ = Constants::SandboxCity;
      break;
    case ::GameMode::DailyChallengeMode: level_ = Constants::DailyChallengeLevel; break;
    default: break;  // a story city is chosen by its level and city
  }
}

// --- Stars and upgrades ---

int SaveState::StarsSpent() { return SaveData::GetInt(kStarsSpentKey); }
void SaveState::SetStarsSpent(int stars) { SetIntAndSave(kStarsSpentKey, stars); }

int SaveState::GetStarsEarned(int level) {
  int stars = 0;
  // One object serves all the cities; its score is used only after a successful TryLoad, so a city
  // without a record adds nothing.
  SessionDetails details;
  for (int city = 1; city <= Constants::Cities; ++city)
    if (TryLoad(details, city, level)) stars = SaturatingAdd(stars, details.score);
  return stars;
}

int SaveState::TotalStarsEarned() {
  int stars = 0;
  for (int level = 1; level <= Constants::Levels; ++level) stars = SaturatingAdd(stars, GetStarsEarned(level));
  return stars;
}

int SaveState::StarBalance() {
  // May be negative: 3 stars earned and 5 spent give -2. A double holds the difference of two ints
  // exactly, so only the conversion back needs a limit.
  return Mathf::SaturatingToInt(static_cast<double>(TotalStarsEarned()) - static_cast<double>(StarsSpent()));
}

int SaveState::GetUpgradeLevel(UpgradeType upgradeType) {
  return SaveData::GetInt(GetKey(static_cast<int>(upgradeType), "Upgrade"));
}

void SaveState::SetUpgradeLevel(UpgradeType upgradeType, int level) {
  SetIntAndSave(GetKey(static_cast<int>(upgradeType), "Upgrade"), level);
}

// One strike is there without any upgrade: a stored level of 2 gives 3.
int SaveState::StrikeCount() { return SaturatingAdd(GetUpgradeLevel(UpgradeType::Strike), 1); }

bool SaveState::OptionalSetpieceDisaster() {
  return HasUpgrade(UpgradeType::Hurricane) || HasUpgrade(UpgradeType::Kaiju) || HasUpgrade(UpgradeType::Skybeam) ||
         HasUpgrade(UpgradeType::Bomb);
}

// --- Story progress ---

int SaveState::HighestLevelUnlocked() {
  // Clamped on reading as well as on writing, since the store may hold a number that did not come
  // through the setter.
  return Mathf::Clamp(SaveData::GetInt(kHighestLevelKey, 1), 1, Constants::Levels);
}

void SaveState::SetHighestLevelUnlocked(int level) {
  SetIntAndSave(kHighestLevelKey, Mathf::Clamp(level, 1, Constants::Levels));
}

int SaveState::GetHighestCityUnlocked(int level) {
  // A missing entry reads as 0 and is raised to 1, so the first city of a level counts as unlocked
  // from the start.
  return Mathf::Clamp(SaveData::GetInt(GetKey(level, "HighestCityUnlocked")), 1, Constants::Cities);
}

void SaveState::SetHighestCityUnlocked(int level, int city) {
  SetIntAndSave(GetKey(level, "HighestCityUnlocked"), Mathf::Clamp(city, 1, Constants::Cities));
}

bool SaveState::HasPlayedCinematic(int level) { return SaveData::GetBool(GetKey(level, "PlayedCinematic")); }
void SaveState::MarkCinematicPlayed(int level, bool value) { SetBoolAndSave(GetKey(level, "PlayedCinematic"), value); }

bool SaveState::HasIntroducedCity(int level, int city) {
  // The city takes the version's place in the key: level 2 and city 3 give "2_IntroducedCity_3".
  // DeleteCity uses the opposite order, with the city first.
  return SaveData::GetBool(GetKey(level, "IntroducedCity", city));
}
void SaveState::MarkCityIntroduced(int level, int city, bool value) {
  SetBoolAndSave(GetKey(level, "IntroducedCity", city), value);
}

bool SaveState::HasExplainedFeature(ExplainableFeature feature) {
  // Keyed by the member's name, so renumbering the enum keeps what was saved, while renaming a
  // member loses it.
  return SaveData::GetBool("HasExplained_" + Reflect::EnumName(feature));
}
void SaveState::MarkFeatureExplained(ExplainableFeature feature, bool value) {
  SetBoolAndSave("HasExplained_" + Reflect::EnumName(feature), value);
}

bool SaveState::HasUnlockedLandmark(LandmarkType landmarkType) {
  switch (landmarkType) {
    case LandmarkType::CapitolBuilding:
    case LandmarkType::LincolnMemorial:
    case LandmarkType::WashingtonMonument:
    // The comparison is strict: with 4 as the highest level these are still locked, and 5 opens
    // them. The groups below work the same way.
    case LandmarkType::WhiteHouse: return HighestLevelUnlocked() > 4;
    case LandmarkType::AonCenter:
    case LandmarkType::HancockCenter:
    case LandmarkType::SearsTower: return HighestLevelUnlocked() > 3;
    case LandmarkType::EiffelTower:
    case LandmarkType::Pyramid:
    case LandmarkType::VegasSphere: return HighestLevelUnlocked() > 2;
    case LandmarkType::CargoShip:
    case LandmarkType::FerrisWheel:
    case LandmarkType::PortCrane:
    case LandmarkType::SpaceNeedle: return HighestLevelUnlocked() > 1;
    case LandmarkType::EmpireStateBuilding:
    case LandmarkType::OneWorldTradeCenter:
    case LandmarkType::StatueOfLiberty: return HasPlayedCinematic(FinaleCinematic);
    case LandmarkType::FuelSilo:
    case LandmarkType::Transformer:
    case LandmarkType::OilRig:
    case LandmarkType::PlasmaBall:
    case LandmarkType::Heater: return true;
    case LandmarkType::OilPump: return false;
    default: return Application::isEditor();
  }
}

// --- Versions ---

int SaveState::SerializedVersion() {
  // A nonzero integer wins over the obsolete float. Zero counts as no version, and the float is
  // then brought to the same scale: 0.95 becomes 950. With neither stored, the result is 0.
  int version = SaveData::GetInt(kVersionKey);
  if (version == 0) {
    float obsolete = SaveData::GetFloat(kObsoleteVersionKey);
    if (obsolete > 0.0f) return Mathf::RoundToInt(obsolete * 1000.0f);
  }
  return version;
}

void SaveState::SetSerializedVersion(int version) { SetIntAndSave(kVersionKey, version); }

float SaveState::ObsoleteSerializedVersion() { return SaveData::GetFloat(kObsoleteVersionKey); }

void SaveState::SetObsoleteSerializedVersion(float version) {
  SaveData::SetFloat(kObsoleteVersionKey, version);
  SaveIfAutomatic();
}

// --- Settings ---

float SaveState::Volume() { return Mathf::Clamp01(SaveData::GetFloat(kVolumeKey, 1.0f)); }

void SaveState::SetVolume(float volume) {
  SaveData::SetFloat(kVolumeKey, Mathf::Clamp01(volume));
  SaveIfAutomatic();
}

ShakePreference SaveState::ScreenShakePreference() { return SaveData::GetEnum(kShakeKey, ShakePreference::Default); }

void SaveState::SetScreenShakePreference(ShakePreference preference) {
  SaveData::SetEnum(kShakeKey, preference);
  SaveIfAutomatic();
}

float SaveState::ScreenShakeIntensity() {
  // Half of the preference's number: 0 gives 0, 1 gives 0.5, 2 gives 1, and anything higher is
  // held at 1.
  return Mathf::Clamp01(static_cast<float>(static_cast<int>(ScreenShakePreference())) * 0.5f);
}

bool SaveState::GetSetting(Settings setting, bool defaultValue) {
  // Keyed by the member's number, unlike the explained features, so renumbering the enum would
  // make a setting read another one's value.
  return SaveData::GetBool(GetKey(static_cast<int>(setting), "Setting"), defaultValue);
}

void SaveState::SetSetting(Settings setting, bool value) {
  SetBoolAndSave(GetKey(static_cast<int>(setting), "Setting"), value);
}

// --- Daily challenge ---

int SaveState::ChallengeStreak() { return SaveData::GetInt(kStreakKey); }
void SaveState::SetChallengeStreak(int streak) { SetIntAndSave(kStreakKey, streak); }

DateTime SaveState::LastChallengeCompleted() {
  return SaveData::GetObject<DateTime>(kLastChallengeKey).value_or(DateTime());
}

int SaveState::DaysSinceLastChallengeCompleted() {
  // Both times are cut to their dates, so this counts calendar days and not spans of 24 hours: a
  // challenge completed at 23:00 yesterday gives 1 at 01:00 today.
  int64_t days = (DateTime::Today().Ticks() - LastChallengeCompleted().Date().Ticks()) / DateTime::TicksPerDay;
  return static_cast<int>(days);
}

void SaveState::MarkChallengeCompleted() {
  // Without this return, a second completion on the same day would raise the streak again.
  if (HasCompletedChallengeToday()) return;
  SaveData::SetObject(DateTime::Now(), kLastChallengeKey);
  SaveIfAutomatic();
  SetChallengeStreak(SaturatingAdd(ChallengeStreak(), 1));
}

bool SaveState::CheckChallengeStreak() {
  // Completion today gives 0 and yesterday 1, and both keep the streak; from 2 on, a whole day was
  // missed and it starts over.
  if (DaysSinceLastChallengeCompleted() < 2) return true;
  SetChallengeStreak(0);
  return false;
}

// --- Typed records ---

std::string SaveState::GetKey(int index, std::string_view description, int version) {
  // Joins the parts with underscores and leaves out a version of 0: index 3 with "Upgrade" gives
  // "3_Upgrade", and with version 2 "3_Upgrade_2". Stored records are found by this exact text, so
  // a change of format would orphan them.
  std::string key = std::to_string(index);
  key += '_';
  key += description;
  if (version != 0) {
    key += '_';
    key += std::to_string(version);
  }
  return key;
}

void SaveState::DeleteRecord(int index, std::string_view description, int version) {
  SaveData::DeleteKey(GetKey(index, description, version));
  SaveIfAutomatic();
}

void SaveState::DeleteCity(int city, int level) {
  Delete<CityGenerationData>(city, level);
  Delete<std::vector<::City::BuildingInstance>>(city, level);
  // Deleted by its key text, with the city as index and the level as version: city 2 of level 3 is
  // "2_HYDRIX.HydrixSnapshotData_3".
  DeleteRecord(city, kWaterSnapshotDescription, level);
  Delete<::City::WorldData>(city, level);
}
