/*
 * Checks the game's progress store from the typed accessors of SaveState down to the keys and the
 * file. A SaveState setter clamps its value, builds a key and changes the store in memory; it also
 * writes the file unless automaticallySaveChanges is off. The tests therefore look at three
 * places: the getter, the raw SaveData entry and the file itself. Counter adds a cache of its own
 * in front of the store, which reaches the file through Counter::Save. Tests on SaveStoreTest
 * start from an emptied store; the two plain tests use a record of their own or the current level
 * and city.
 */
#include <vector>

#include "SaveStoreFixture.h"
#include "foundation/persistence/SaveFile.h"
#include "foundation/persistence/SessionDetails.h"
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/records/WorldData.h"

namespace {

// Takes the city before the level, as SaveState::Save does, so SaveResult(3, 2, 3) lands under
// "3_SessionDetails_2".
void SaveResult(int city, int level, int score) {
  SessionDetails details;
  details.score = score;
  SaveState::Save(details, city, level);
}

// Reads the file, not the store in memory, so it shows what was really saved. A missing file or
// key throws, which fails the calling test.
int SavedInt(const std::string& key) {
  return SaveFile::Parse(Files::ReadAllText(FileSaveSystem::Filepath())).ints.at(key);
}

}  // namespace

using SaveStateProgress = SaveStoreTest;

TEST_F(SaveStateProgress, AFreshStoreHasTheDefaults) {
  EXPECT_EQ(SaveState::HighestLevelUnlocked(), 1);
  // Levels 0 and 9 lie outside the game's 1 to 5 and still answer with city 1.
  for (int level : {0, 1, 5, 9}) EXPECT_EQ(SaveState::GetHighestCityUnlocked(level), 1);
  EXPECT_EQ(SaveState::StarBalance(), 0);
  EXPECT_EQ(SaveState::StrikeCount(), 1);
  EXPECT_EQ(SaveState::Volume(), 1.0f);
  EXPECT_EQ(SaveState::ScreenShakePreference(), ShakePreference::Default);
  EXPECT_EQ(SaveState::ScreenShakeIntensity(), 1.0f);
  EXPECT_FALSE(SaveState::HasPlayedCinematic(1));
  EXPECT_FALSE(SaveState::HasIntroducedCity(1, 1));
  EXPECT_FALSE(SaveState::HasExplainedFeature(ExplainableFeature::Shopping));
  EXPECT_FALSE(SaveState::GetSetting(SaveState::Settings::AutoRotate));
  EXPECT_TRUE(SaveState::GetSetting(SaveState::Settings::Rumble, true));
  EXPECT_EQ(SaveState::LastChallengeCompleted(), DateTime());
  EXPECT_FALSE(SaveState::HasCompletedChallengeToday());
  EXPECT_EQ(SaveState::SerializedVersion(), 0);
  // A streak without any completion date is stale: the check reports it broken and also sets it
  // back to 0.
  SaveState::SetChallengeStreak(4);
  EXPECT_FALSE(SaveState::CheckChallengeStreak());
  EXPECT_EQ(SaveState::ChallengeStreak(), 0);
}

TEST_F(SaveStateProgress, NumbersAreClampedOnTheWayInAndOut) {
  struct Case {
    int written, read;
  };
  // Levels are held to 1 to 5. The raw entry must already be clamped, so a written 9 is stored as
  // 5 and not merely read as 5.
  for (Case c : {Case{0, 1}, Case{9, 5}, Case{3, 3}, Case{-4, 1}}) {
    SaveState::SetHighestLevelUnlocked(c.written);
    EXPECT_EQ(SaveState::HighestLevelUnlocked(), c.read) << c.written;
    EXPECT_EQ(SaveData::GetInt("HighestLevelUnlocked"), c.read);
  }
  SaveState::SetHighestCityUnlocked(2, 40);
  EXPECT_EQ(SaveData::GetInt("2_HighestCityUnlocked"), 12);
  // Writing through SaveData goes around the setter's clamp, so this value tests the getter's own.
  SaveData::SetInt("3_HighestCityUnlocked", -5);
  EXPECT_EQ(SaveState::GetHighestCityUnlocked(3), 1);
  SaveState::SetVolume(3.0f);
  EXPECT_EQ(SaveData::GetFloat("VolumeSetting"), 1.0f);
  SaveData::SetFloat("VolumeSetting", -2.0f);
  EXPECT_EQ(SaveState::Volume(), 0.0f);
  // A stored number that matches no preference falls back to Default instead of being cast to an
  // unknown one.
  SaveData::SetInt("ScreenShakePreference", 7);
  EXPECT_EQ(SaveState::ScreenShakePreference(), ShakePreference::Default);
  SaveState::SetScreenShakePreference(ShakePreference::Reduced);
  EXPECT_EQ(SaveState::ScreenShakeIntensity(), 0.5f);
  SaveState::SetScreenShakePreference(ShakePreference::None);
  EXPECT_EQ(SaveState::ScreenShakeIntensity(), 0.0f);
}

TEST_F(SaveStateProgress, KeysFollowTheirForms) {
  // City 0 leaves the suffix off the key: (3, 0) gives "3_IntroducedCity" and (3, 5) gives
  // "3_IntroducedCity_5".
  SaveState::MarkCityIntroduced(3, 0);
  SaveState::MarkCityIntroduced(3, 5);
  SaveState::MarkCinematicPlayed(6);
  SaveState::MarkFeatureExplained(ExplainableFeature::Shopping);
  SaveState::SetUpgradeLevel(UpgradeType::Strike, 2);
  SaveState::SetSetting(SaveState::Settings::Rumble, false);
  for (const char* key : {"3_IntroducedCity", "3_IntroducedCity_5", "6_PlayedCinematic", "HasExplained_Shopping"})
    EXPECT_EQ(SaveData::GetInt(key), 1) << key;
  // Upgrades and settings are keyed by a number, 1 for Strike and 8 for Rumble, whereas an
  // explained feature is keyed by its name.
  EXPECT_EQ(SaveData::GetInt("1_Upgrade"), 2);
  EXPECT_EQ(SaveData::GetInt("8_Setting"), 0);
  EXPECT_TRUE(SaveState::HasIntroducedCity(3, 0));
  EXPECT_TRUE(SaveState::HasIntroducedCity(3, 5));
  // The count is one strike to begin with plus the upgrade level: 1 + 2 = 3.
  EXPECT_EQ(SaveState::StrikeCount(), 3);
  // A stored false wins over the caller's default of true; the default counts just for a setting
  // not yet stored.
  EXPECT_FALSE(SaveState::GetSetting(SaveState::Settings::Rumble, true));

  EXPECT_EQ(SaveState::GetKey(3, "City.WorldData", 2), "3_City.WorldData_2");
  EXPECT_EQ(SaveState::GetKey(-2, "City.WorldData"), "-2_City.WorldData");
  // -1 is a real level here and gets its suffix, unlike a level that is left out.
  EXPECT_EQ(SaveState::GetKey(0, "SessionDetails", -1), "0_SessionDetails_-1");
  // These names form the middle part of the record keys, so changing one would leave records in
  // existing files unfound.
  EXPECT_EQ(SaveState::Description<City::WorldData>(), "City.WorldData");
  EXPECT_EQ(SaveState::Description<std::vector<City::BuildingInstance>>(), "City.BuildingInstance[]");
  EXPECT_EQ(SaveState::Description<CityGenerationData>(), "CityGenerationData");
}

TEST_F(SaveStateProgress, EveryWriterSavesAtOnceUnlessABatchSwitchedItOff) {
  SaveState::SetStarsSpent(2);
  EXPECT_EQ(SavedInt("StarsSpent"), 2);
  SaveState::automaticallySaveChanges = false;
  SaveState::SetStarsSpent(5);
  SaveState::MarkCinematicPlayed(1);
  // Both setters ran with the switch off, so the file still holds the 2 from before the batch.
  EXPECT_EQ(SavedInt("StarsSpent"), 2);
  SaveState::automaticallySaveChanges = true;
  // The explicit Save writes all that the batch left in memory, including the cinematic.
  SaveData::Save();
  EXPECT_EQ(SavedInt("StarsSpent"), 5);
  EXPECT_EQ(SavedInt("1_PlayedCinematic"), 1);
}

TEST_F(SaveStateProgress, StarsAreTheScoresOfFinishedStoryCities) {
  SaveResult(1, 1, 3);
  SaveResult(12, 1, 2);
  SaveResult(13, 1, 3);  // no story city
  SaveResult(2, 5, 1);
  SaveResult(0, -1, 40);  // the arcade record
  // A record that cannot be read adds no stars and must not stop the sum.
  SaveData::SetString(SaveState::GetKey(3, "SessionDetails", 1), "<broken");
  SaveState::SetStarsSpent(4);
  // Level 1 has 3 from city 1 and 2 from city 12, the last story city. Level 5 adds 1, so the
  // total is 6 and the balance 6 - 4 = 2.
  EXPECT_EQ(SaveState::GetStarsEarned(1), 5);
  EXPECT_EQ(SaveState::TotalStarsEarned(), 6);
  EXPECT_EQ(SaveState::StarBalance(), 2);
  SaveState::SetStarsSpent(9);
  // The balance is not held at zero: 6 earned less 9 spent gives -3.
  EXPECT_EQ(SaveState::StarBalance(), -3);
}

TEST_F(SaveStateProgress, UpgradesAndLandmarksFollowProgress) {
  EXPECT_FALSE(SaveState::OptionalSetpieceDisaster());
  SaveState::SetUpgradeLevel(UpgradeType::Volcano, 1);
  // Volcano alone is not enough; the answer turns true once Bomb is owned as well.
  EXPECT_FALSE(SaveState::OptionalSetpieceDisaster());
  SaveState::SetUpgradeLevel(UpgradeType::Bomb, 1);
  EXPECT_TRUE(SaveState::OptionalSetpieceDisaster());

  // Each row gives the expected answer on a fresh store (level 1), at level 3 and at level 5. The
  // rows that stay false throughout show that level progress alone does not unlock those
  // landmarks.
  struct Case {
    LandmarkType type;
    bool fresh, atLevel3, atLevel5;
  } cases[] = {{LandmarkType::OilPump, false, false, false},         {LandmarkType::Heater, true, true, true},
               {LandmarkType::CargoShip, false, true, true},         {LandmarkType::Pyramid, false, true, true},
               {LandmarkType::SearsTower, false, false, true},       {LandmarkType::WhiteHouse, false, false, true},
               {LandmarkType::StatueOfLiberty, false, false, false}, {LandmarkType::Fan, false, false, false}};
  for (const Case& c : cases) EXPECT_EQ(SaveState::HasUnlockedLandmark(c.type), c.fresh) << Reflect::EnumName(c.type);
  SaveState::SetHighestLevelUnlocked(3);
  for (const Case& c : cases)
    EXPECT_EQ(SaveState::HasUnlockedLandmark(c.type), c.atLevel3) << Reflect::EnumName(c.type);
  SaveState::SetHighestLevelUnlocked(5);
  for (const Case& c : cases)
    EXPECT_EQ(SaveState::HasUnlockedLandmark(c.type), c.atLevel5) << Reflect::EnumName(c.type);
  // The Statue of Liberty hangs on cinematic 6, not on the level, which is already at its highest
  // here.
  SaveState::MarkCinematicPlayed(6);
  EXPECT_TRUE(SaveState::HasUnlockedLandmark(LandmarkType::StatueOfLiberty));
}

TEST_F(SaveStateProgress, TheVersionNumberFallsBackToTheEarliestFloat) {
  SaveState::SetObsoleteSerializedVersion(0.94f);
  EXPECT_EQ(SaveState::SerializedVersion(), 940);
  // The float nearest to 0.914 lies slightly below it, so the product with 1000 has to be rounded;
  // cutting off the exact product would give 913.
  SaveState::SetObsoleteSerializedVersion(0.914f);
  EXPECT_EQ(SaveState::SerializedVersion(), 914);
  // Once a whole number is stored it takes precedence, while the old float stays in the store
  // unchanged.
  SaveState::SetSerializedVersion(950);
  EXPECT_EQ(SaveState::SerializedVersion(), 950);
  EXPECT_EQ(SaveState::ObsoleteSerializedVersion(), 0.914f);
}

TEST_F(SaveStateProgress, TheDailyStreakCountsOneCompletionADay) {
  SaveState::MarkChallengeCompleted();
  // A second completion on the same day must not raise the streak.
  SaveState::MarkChallengeCompleted();
  EXPECT_EQ(SaveState::ChallengeStreak(), 1);
  EXPECT_TRUE(SaveState::HasCompletedChallengeToday());
  EXPECT_EQ(SaveState::LastChallengeCompleted().Kind(), DateTimeKind::Local);
  EXPECT_TRUE(SaveState::CheckChallengeStreak());

  // Moves the last completion back to yesterday by writing its key directly. A gap of one day
  // keeps the streak alive, and the next completion raises it from 1 to 2.
  SaveData::SetObject(DateTime::Today().AddDays(-1), "LastChallengeCompleted");
  EXPECT_EQ(SaveState::DaysSinceLastChallengeCompleted(), 1);
  EXPECT_TRUE(SaveState::CheckChallengeStreak());
  SaveState::MarkChallengeCompleted();
  EXPECT_EQ(SaveState::ChallengeStreak(), 2);

  // With a gap of two days a whole day was missed, so the check fails and clears the streak.
  SaveData::SetObject(DateTime::Today().AddDays(-2), "LastChallengeCompleted");
  EXPECT_FALSE(SaveState::CheckChallengeStreak());
  EXPECT_EQ(SaveState::ChallengeStreak(), 0);
}

TEST_F(SaveStateProgress, TypedRecordsLoadSaveAndDelete) {
  City::WorldData world;
  world.heightMapSize = 5;
  // The height map is square, 5 x 5 = 25 cells; the one odd cell shows up a load that mixes up
  // positions.
  world.heightMap.assign(25, 2);
  world.heightMap[7] = 9;
  world.treeMaps = {std::vector<float>(16, 0.25f)};
  world.removedTrees = {3, 8};
  SaveState::Save(world, 3, 2);
  EXPECT_TRUE(SaveData::HasKey("3_City.WorldData_2"));
  City::WorldData back;
  EXPECT_TRUE(SaveState::TryLoad(back, 3, 2));
  EXPECT_EQ(back, world);
  EXPECT_TRUE(SaveState::HasKey<City::WorldData>(3, 2));
  EXPECT_FALSE(SaveState::TryLoad(back, 3, 1));
  // A failed load resets the output to a default record, so nothing of the earlier successful load
  // remains in it.
  EXPECT_EQ(back, City::WorldData());

  SaveState::Save(CityGenerationData(4.5f, 6.5f), 3, 2);
  SaveState::Save(std::vector<City::BuildingInstance>{City::BuildingInstance(Direction::East, 2)}, 3, 2);
  SaveData::SetString("3_HYDRIX.HydrixSnapshotData_2", "water");
  SaveResult(3, 2, 3);
  SaveData::SetString("3_SupplementaryData", "kept");
  // Removes the generated city but keeps its result, so the stars earned there are not lost.
  SaveState::DeleteCity(3, 2);
  for (const char* key :
       {"3_CityGenerationData_2", "3_City.BuildingInstance[]_2", "3_HYDRIX.HydrixSnapshotData_2", "3_City.WorldData_2"})
    EXPECT_FALSE(SaveData::HasKey(key)) << key;
  EXPECT_TRUE(SaveData::HasKey("3_SessionDetails_2"));
  EXPECT_TRUE(SaveData::HasKey("3_SupplementaryData"));
  Reload();
  EXPECT_FALSE(SaveData::HasKey("3_City.WorldData_2"));  // the deletions were saved
}

TEST(SessionDetailsRecord, ApplyKeepsTheBestScoreAndItsTime) {
  SessionDetails details;
  EXPECT_EQ(details.score, 1);
  DateTime first(2024, 5, 1, 12, 0, 0);
  // A new record starts with score 1, so finishing with 1 is no improvement: the last finish time
  // changes and the best stays unset.
  EXPECT_FALSE(details.Apply(first, 1));
  EXPECT_EQ(details.lastFinishTime, first);
  EXPECT_EQ(details.bestFinishTime, DateTime());
  DateTime second(2024, 5, 2, 9, 30, 0);
  EXPECT_TRUE(details.Apply(second, 3));
  EXPECT_EQ(details.bestFinishTime, second);
  EXPECT_EQ(details.score, 3);
  // The earlier date is passed on purpose: lastFinishTime follows the latest call, not the latest
  // date, and the lower score leaves the best untouched.
  EXPECT_FALSE(details.Apply(first, 2));
  EXPECT_EQ(details.score, 3);
  EXPECT_EQ(details.lastFinishTime, first);
}

TEST(SaveStateRun, TheGameModeFollowsLevelAndCity) {
  // The mode is worked out from the pair. Levels 1 to 5 need a city from 1 to 12, level -1 needs
  // city 0, and level -3 accepts either city tried here. Pairs such as (0, 3) or (2, 0) fit no
  // mode and give Invalid.
  struct Case {
    int level, city;
    GameMode mode;
  } cases[] = {{0, 0, GameMode::Undefined},
               {1, 1, GameMode::StoryMode},
               {5, 12, GameMode::StoryMode},
               {-1, 0, GameMode::ArcadeMode},
               {-1, 5, GameMode::Invalid},
               {-2, -2, GameMode::SandboxMode},
               {-3, 7, GameMode::DailyChallengeMode},
               {-3, 0, GameMode::DailyChallengeMode},
               {0, 3, GameMode::Invalid},
               {2, 0, GameMode::Invalid}};
  for (const Case& c : cases) {
    SaveState::SetLevel(c.level);
    SaveState::SetCity(c.city);
    EXPECT_EQ(SaveState::GameMode(), c.mode) << c.level << " " << c.city;
  }
  SaveState::SetLevel(2);
  SaveState::SetCity(4);
  // The daily challenge fixes the level alone, so city 4 stays.
  SaveState::SetGameMode(GameMode::DailyChallengeMode);
  EXPECT_EQ(SaveState::Level(), -3);
  EXPECT_EQ(SaveState::City(), 4);
  // Story mode stands for many levels, so setting it picks none and level -3 remains.
  SaveState::SetGameMode(GameMode::StoryMode);
  EXPECT_EQ(SaveState::Level(), -3);
  SaveState::SetGameMode(GameMode::SandboxMode);
  EXPECT_EQ(SaveState::Level(), -2);
  EXPECT_EQ(SaveState::City(), -2);
  SaveState::SetGameMode(GameMode::ArcadeMode);
  EXPECT_EQ(SaveState::GameMode(), GameMode::ArcadeMode);
  SaveState::SetGameMode(GameMode::Undefined);
  EXPECT_EQ(SaveState::Level(), 0);
  EXPECT_EQ(SaveState::City(), 0);
  SaveState::SetLevel(1);
  SaveState::SetCity(1);
  EXPECT_TRUE(SaveState::IsIntroductoryLevel());
  // Level and city are static and this test has no fixture to reset them, so it puts them back to
  // 0 itself.
  SaveState::SetGameMode(GameMode::Undefined);
}

using CounterStatistics = SaveStoreTest;

TEST_F(CounterStatistics, CountsWaitInTheCacheUntilSaved) {
  SaveData::SetInt("Count_Tornado", 4);
  Counter::Increment(DisasterType::Tornado);
  Counter::Increment(DisasterType::Tornado, 2);
  Counter::Increment(Counter::Statistic::TreesPlanted);
  Counter::Increment(ObjectiveType::Arcade);
  // A value without an enumerator is counted under its number, here as "Count_77".
  Counter::Increment(static_cast<DisasterType>(77));
  // Read adds the waiting counts to the stored one, 4 + 1 + 2 = 7, while the store still says 4.
  EXPECT_EQ(Counter::Read("Tornado"), 7);
  EXPECT_EQ(SaveData::GetInt("Count_Tornado"), 4);
  // Neither SaveData::SetInt nor Increment writes the file by itself.
  EXPECT_FALSE(FileExists("data"));

  SaveState::automaticallySaveChanges = false;  // the counters save anyway
  Counter::Save();
  EXPECT_EQ(SavedInt("Count_Tornado"), 7);
  EXPECT_EQ(SavedInt("Count_TreesPlanted"), 1);
  EXPECT_EQ(SavedInt("Count_Arcade"), 1);
  EXPECT_EQ(SavedInt("Count_77"), 1);
  // Counts left behind after the save would be added a second time and give 7 + 3 = 10.
  EXPECT_EQ(Counter::Read("Tornado"), 7);  // the cache is empty
}

TEST_F(CounterStatistics, AFailedSaveStillEmptiesTheCache) {
  Counter::Increment(Counter::Statistic::WindChanged, 3);
  // A directory in the place of the temporary file keeps the save from writing it, which forces
  // the FileError.
  std::filesystem::create_directories(PathOf("data_temp"));
  EXPECT_THROW(Counter::Save(), FileError);
  std::filesystem::remove(PathOf("data_temp"));
  // Drops the store in memory, so a count could now come just from the file or the counters'
  // cache; 0 shows that neither has it.
  SaveData::Unload();
  EXPECT_EQ(Counter::Read("WindChanged"), 0);
}
