/*
 * Checks how an old save store is brought up to the application's version. The VersionCheck tests
 * run VersionManager inside an engine: it compares the stored number with the application's, runs
 * the due SaveVersionUpdater steps in order, and stamps the result. The MigrationSteps tests call
 * a single step directly on a store built by hand with the old keys. Most then drop the store from
 * memory, so the expectations read what the step saved. The last test covers turning version text
 * into the whole number that all of this compares.
 */
#include <memory>
#include <string>
#include <vector>

#include "SaveStoreFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "foundation/persistence/SaveFile.h"
#include "foundation/persistence/SaveVersionUpdater.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/persistence/VersionManager.h"
#include "play/records/CityDetails.h"
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/records/WorldData.h"

namespace {

using Target = SaveVersionUpdater::Target;

// Keeps the order and drops the level, so a test can compare the whole log at once and an extra
// line fails it too.
std::vector<std::string> Messages(const LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& e : log.entries()) out.push_back(e.message);
  return out;
}

// Frames a step's own lines with the opening and the two closing ones. The number is the version
// the check started from, so with several steps it repeats: from 913, the 0940 step also logs
// v913.
std::vector<std::string> StepLog(int from, const std::vector<std::string>& body) {
  std::vector<std::string> out = {"UPDATING SAVE DATA FROM v" + std::to_string(from)};
  out.insert(out.end(), body.begin(), body.end());
  out.push_back("SAVING CHANGES");
  out.push_back("FINISHED UPDATING SAVE DATA");
  return out;
}

const std::vector<std::string> k0914 = {"UPDATING STATE", "UPDATING CITIES", "DELETING OLD DATA", "UPDATING ARCADE",
                                        "UPDATING STATISTICS"};
// Step 0950 logs this same line, so the tests use this list for both steps.
const std::vector<std::string> k0940 = {"DELETING OBSOLETE STORY DATA"};

// Parses the file itself, so changes still waiting in memory do not show.
DataCache OnDisk() { return SaveFile::Parse(Files::ReadAllText(FileSaveSystem::Filepath())); }

// Sets a finish time other than the default, so a record that loses it in a move no longer
// compares equal.
SessionDetails Finished(int score) {
  SessionDetails details;
  details.score = score;
  details.firstFinishTime = DateTime(2019, 3, 4, 5, 6, 7);
  return details;
}

// Takes the key as it stands, because SaveState::Save would build one in the current form. Note
// that SetObject wants the record first and the key second.
void SaveOld(const std::string& key, const auto& record) { SaveData::SetObject(record, key); }

}  // namespace

class VersionCheck : public SaveStoreTest {
 protected:
  void SetUp() override {
    // The base empties the store first, so the engine and the manager start on a clean one.
    SaveStoreTest::SetUp();
    engine = std::make_unique<Engine>(EngineConfig{});
    GameObject* title = GameObject::Create("Title");
    message = GameObject::Create("Upgrade message");
    // Starts hidden, so finding it active later means that the check showed it.
    message->SetActive(false);
    manager = title->AddComponent<VersionManager>();
    manager->upgradeMessage = message;
  }
  void TearDown() override {
    // The engine goes first, while the store and the log capture of the base still exist.
    engine.reset();
    SaveStoreTest::TearDown();
  }

  // A stored version number as the file holds it, reloaded like a fresh start.
  void StartFrom(int version) {
    // SetInt changes just the memory, so the number has to be saved before Reload drops the store.
    SaveData::SetInt("VersionNumber", version);
    SaveData::Save();
    Reload();
  }
  // Calls RunCheck directly, so an exception reaches the test. No value stands for a version text
  // that could not be parsed. The lambda copies the argument because the manager keeps the
  // function after this call returns.
  void Check(std::optional<int> application) {
    manager->applicationVersion = [application] { return application; };
    manager->RunCheck();
  }

  std::unique_ptr<Engine> engine;
  GameObject* message = nullptr;
  VersionManager* manager = nullptr;
};

TEST_F(VersionCheck, ANewInstallationIsCleanedThenStamped) {
  // No stored number reads as 0, which means a new installation: no step runs, and the store is
  // emptied instead.
  Check(950);
  std::vector<std::string> expected = {"Serialized version 0 does not match application version 950",
                                       "Cleaning save file"};
  EXPECT_EQ(Messages(*log), expected);
  EXPECT_TRUE(manager->VersionCheckComplete());
  EXPECT_EQ(OnDisk().ints.at("VersionNumber"), 950);
  // The backup holds an empty store without a number, which is the state before the stamp was
  // saved.
  EXPECT_EQ(SaveFile::Parse(Files::ReadAllText(FileSaveSystem::BackupFilepath())), DataCache{});
}

TEST_F(VersionCheck, TheStepsRunInOrderUpToTheApplicationsVersion) {
  // A step is due when its version is above the saved one and not above the application's. From
  // 913 to 939 that is 0914 alone; from 940 step 0940 is already done. The message appears in just
  // those cases where step 0940 runs, since that step resets the story.
  struct Case {
    int saved;
    int application;
    std::vector<Target> steps;
    bool messageShown;
  } cases[] = {
      {913, 950, {Target::To0914, Target::To0940, Target::To0950}, true},
      {913, 939, {Target::To0914}, false},
      {939, 945, {Target::To0940}, true},
      {940, 950, {Target::To0950}, false},
      {949, 1000, {Target::To0950}, false},
      {950, 1000, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved) + " to " + std::to_string(c.application));
    StartFrom(c.saved);
    // The cases share one fixture, so the message and the log have to be reset before each check.
    message->SetActive(false);
    log->Clear();
    Check(c.application);
    std::vector<std::string> expected = {"Serialized version " + std::to_string(c.saved) +
                                         " does not match application version " + std::to_string(c.application)};
    for (Target step : c.steps) {
      auto body = step == Target::To0914 ? k0914 : k0940;
      for (const std::string& line : StepLog(c.saved, body)) expected.push_back(line);
    }
    EXPECT_EQ(Messages(*log), expected);
    EXPECT_EQ(message->activeSelf(), c.messageShown);
    // The final stamp is the application's version, not that of the last step: 939 to 945 ends at
    // 945, not 940.
    EXPECT_EQ(OnDisk().ints.at("VersionNumber"), c.application);
  }
}

TEST_F(VersionCheck, TheEarliestFloatVersionChoosesTheFirstStep) {
  // Read as 940, the float makes step 0940 count as done, so just 0950 runs. The check then stores
  // the whole number beside it.
  SaveData::SetFloat("SerializedVersion", 0.94f);
  SaveData::Save();
  Reload();
  Check(950);
  std::vector<std::string> expected = {"Serialized version 940 does not match application version 950"};
  for (const std::string& line : StepLog(940, k0940)) expected.push_back(line);
  EXPECT_EQ(Messages(*log), expected);
  EXPECT_EQ(OnDisk().ints.at("VersionNumber"), 950);
}

// A newer store must not be stamped with an older number: a later start of
// the newer application would then migrate it again.
TEST_F(VersionCheck, ANewerStoreKeepsItsVersion) {
  // 960 is above 950, so no step is due; the mismatch is still logged, but progress and number
  // stay as they are.
  StartFrom(960);
  SaveState::SetHighestLevelUnlocked(4);
  Check(950);
  EXPECT_EQ(Messages(*log), std::vector<std::string>{"Serialized version 960 does not match application version 950"});
  EXPECT_EQ(SaveState::SerializedVersion(), 960);
  EXPECT_EQ(OnDisk().ints.at("VersionNumber"), 960);
  EXPECT_EQ(SaveState::HighestLevelUnlocked(), 4);
  EXPECT_TRUE(manager->VersionCheckComplete());
}

// An unparsable version counts as 1 but is never stored; nor is an
// unversioned store emptied because of it.
TEST_F(VersionCheck, AnUnknownApplicationVersionChangesNothing) {
  SaveState::SetStarsSpent(3);
  Reload();
  Check(std::nullopt);
  EXPECT_EQ(Messages(*log), std::vector<std::string>{"Serialized version 0 does not match application version 1"});
  EXPECT_TRUE(manager->VersionCheckComplete());
  EXPECT_FALSE(SaveData::HasKey("VersionNumber"));
  EXPECT_EQ(SaveState::StarsSpent(), 3);

  // The fallback of 1 is below 913, so no step is due and the stored number stays.
  StartFrom(913);
  log->Clear();
  Check(std::nullopt);
  EXPECT_EQ(Messages(*log), std::vector<std::string>{"Serialized version 913 does not match application version 1"});
  EXPECT_EQ(OnDisk().ints.at("VersionNumber"), 913);
}

TEST_F(VersionCheck, AFailedStepLeavesTheFileAndRunsAgainNextTime) {
  StartFrom(939);
  // Step 0940 sets the spent stars to 0, so the 7 tells whether its changes were kept.
  SaveState::SetStarsSpent(7);
  std::filesystem::create_directories(PathOf("data_temp"));  // the step's save fails
  EXPECT_THROW(Check(950), FileError);
  // The check counts as complete even though it threw, and the automatic saving is switched on
  // again.
  EXPECT_TRUE(manager->VersionCheckComplete());
  EXPECT_TRUE(SaveState::automaticallySaveChanges);
  // Neither the half-made step nor a version reached the store.
  EXPECT_EQ(SaveState::SerializedVersion(), 939);
  // Still 7: the changes the step made before its save failed are gone from the store as well.
  EXPECT_EQ(SaveState::StarsSpent(), 7);
  EXPECT_EQ(OnDisk().ints.at("VersionNumber"), 939);

  std::filesystem::remove(PathOf("data_temp"));
  log->Clear();
  Check(950);
  // With the obstacle removed the same step runs again from 939 and its reset now takes hold.
  EXPECT_EQ(SaveState::StarsSpent(), 0);
  EXPECT_EQ(OnDisk().ints.at("VersionNumber"), 950);
}

// Each step's save records the version it reached, so a process killed
// between two steps does not run the first one again.
TEST_F(VersionCheck, EveryStepRecordsTheVersionItReached) {
  StartFrom(913);
  SaveState::SetHighestLevelUnlocked(2);  // stored as 2: the old level index 1
  // Runs the first step alone, which leaves the store as a process stopped right after it would:
  // number 914, and the level raised from 2 to 3.
  SaveVersionUpdater::Upgrade(913, Target::To0914);
  Reload();
  EXPECT_EQ(SaveState::SerializedVersion(), 914);
  EXPECT_EQ(SaveState::HighestLevelUnlocked(), 3);
  log->Clear();
  Check(950);
  EXPECT_EQ(SaveState::HighestLevelUnlocked(), 1);  // 0940 ran, 0914 did not run again
  EXPECT_FALSE(log->Contains(LogLevel::Info, "UPDATING SAVE DATA FROM v913"));
}

TEST_F(VersionCheck, StartRunsTheCheckAndLogsAFailure) {
  StartFrom(939);
  // Has to be set before the first engine step, because that is when Start runs the check.
  manager->applicationVersion = [] { return std::optional<int>(945); };
  std::filesystem::create_directories(PathOf("data_temp"));
  engine->Step(1.0f / 60.0f);
  EXPECT_TRUE(manager->VersionCheckComplete());
  // Unlike a direct RunCheck, Start does not let the exception out but logs it as an error. Step
  // 0940 was due, yet the message stays hidden because the step failed.
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "data_temp"));
  EXPECT_FALSE(message->activeSelf());
}

using MigrationSteps = SaveStoreTest;

TEST_F(MigrationSteps, Step0914CountsLevelsAndCitiesFromOne) {
  SaveState::automaticallySaveChanges = false;
  SaveData::SetInt("HighestLevelUnlocked", 2);
  // The old keys count levels, cities and cinematics from 0, and the step moves each up by one:
  // cinematic 0 becomes 1 and 3 becomes 4.
  SaveData::SetBool("0_PlayedCinematic");
  SaveData::SetBool("3_PlayedCinematic");
  // City 0 had no suffix, so this means level 0, city 0, and becomes level 1, city 1.
  SaveData::SetBool("0_IntroducedCity");
  SaveData::SetBool("1_IntroducedCity_4");
  // The last old pair: level 4, city 11 becomes level 5, city 12.
  SaveData::SetBool("4_IntroducedCity_11");
  SaveData::SetInt("0_HighestCityUnlocked", 1);
  SaveData::SetInt("1_HighestCityUnlocked", 5);
  SaveData::SetInt("2_HighestCityUnlocked", 11);
  SaveData::SetInt("3_HighestCityUnlocked", 0);
  SaveState::automaticallySaveChanges = true;

  SaveVersionUpdater::Upgrade(913, Target::To0914);
  Reload();
  EXPECT_EQ(SaveState::HighestLevelUnlocked(), 3);
  EXPECT_TRUE(SaveState::HasPlayedCinematic(1));
  EXPECT_TRUE(SaveState::HasPlayedCinematic(4));
  EXPECT_FALSE(SaveState::HasPlayedCinematic(2));
  EXPECT_FALSE(SaveData::HasKey("0_PlayedCinematic"));
  EXPECT_TRUE(SaveState::HasIntroducedCity(1, 1));
  EXPECT_TRUE(SaveState::HasIntroducedCity(2, 5));
  EXPECT_TRUE(SaveState::HasIntroducedCity(5, 12));
  EXPECT_FALSE(SaveState::HasIntroducedCity(1, 2));
  EXPECT_FALSE(SaveData::HasKey("0_IntroducedCity"));
  // The old "1_IntroducedCity_4" also reads as a valid new key for level 1, city 4. Left as it
  // was, it would mark a city that was not introduced.
  EXPECT_FALSE(SaveState::HasIntroducedCity(1, 4));
  // The step writes all 5 x 12 = 60 pairs, the ones not introduced as false, which overwrites such
  // leftovers.
  for (int level = 1; level <= 5; ++level)
    for (int city = 1; city <= 12; ++city)
      EXPECT_TRUE(SaveData::HasKey(SaveState::GetKey(level, "IntroducedCity", city))) << level << " " << city;
  // Every unlocked city stays unlocked: the old index plus one.
  EXPECT_EQ(SaveState::GetHighestCityUnlocked(1), 2);
  EXPECT_EQ(SaveState::GetHighestCityUnlocked(2), 6);
  EXPECT_EQ(SaveState::GetHighestCityUnlocked(3), 12);
  EXPECT_EQ(SaveState::GetHighestCityUnlocked(4), 1);
  EXPECT_FALSE(SaveData::HasKey("0_HighestCityUnlocked"));
}

TEST_F(MigrationSteps, Step0914MovesAndConvertsTheCityRecords) {
  SaveState::automaticallySaveChanges = false;
  City::SimpleBuildingInstance old;
  old.direction = Direction::West;
  old.buildingTypeIndex = 7;
  // This key and amountLeftOnConstruction are given values but are not compared after the
  // conversion below.
  old.key = 99;
  old.x = 4;
  old.y = 5;
  old.amountLeftOnConstruction = 0.5f;
  old.constructionState = City::BuildingConstructionState::Complete;
  old.height = 3;
  old.textureIndex = 2;
  City::WorldData world;
  world.waterLevel = 4;
  // The name contains a no-break space, encoded as the two bytes C2 A0, which must come through
  // the move intact.
  CityDetails details{"Port\xC2\xA0Town", Vector2Int(3, 8), MapCityType::TowerGreen};
  SaveOld("4_Vector2", Vector2(12.5f, 7.5f));
  SaveOld("4_City.ScheduledBuilding[]", std::vector<City::ScheduledBuilding>{{}});
  // The second, default building shows that the conversion adds nothing of its own to an empty
  // one.
  SaveOld("4_City.SimpleBuildingInstance[]", std::vector<City::SimpleBuildingInstance>{old, {}});
  SaveOld("4_City.WorldData", world);
  SaveOld("4_CityDetails", details);
  // Without a suffix the old record belongs to level 0, so it becomes level 1; the suffix 2 below
  // becomes level 3.
  SaveOld("4_SessionDetails", Finished(2));
  SaveOld("4_SessionDetails_2", Finished(3));
  SaveOld("2_City.WorldData", world);  // becomes city 3, which is dropped
  // Stores a string where a WorldData is expected, so loading it as one fails.
  SaveOld("8_City.WorldData", std::string("unreadable"));
  // City -1 held the arcade game. Its result moves to city 0, level -1, while its world and its
  // Vector2 are deleted.
  SaveOld("-1_City.WorldData", world);
  SaveOld("-1_Vector2", Vector2(1, 1));
  SaveOld("-1_SessionDetails", Finished(40));
  SaveState::automaticallySaveChanges = true;

  SaveVersionUpdater::Upgrade(913, Target::To0914);
  Reload();
  EXPECT_EQ(SaveState::Load<CityGenerationData>(5), CityGenerationData(12.5f, 7.5f));
  auto buildings = SaveState::Load<std::vector<City::BuildingInstance>>(5);
  // Must stop the test on failure, because the lines below dereference the result and index into
  // it.
  ASSERT_TRUE(buildings);
  ASSERT_EQ(buildings->size(), 2u);
  City::BuildingInstance converted = (*buildings)[0];
  EXPECT_EQ(converted.x, 4);
  EXPECT_EQ(converted.y, 5);
  EXPECT_EQ(converted.direction, Direction::West);
  EXPECT_EQ(converted.buildingTypeIndex, 7);
  EXPECT_EQ(converted.constructionState, City::BuildingConstructionState::Complete);
  EXPECT_EQ(converted.height, 3);
  EXPECT_EQ(converted.textureIndex, 2);
  EXPECT_EQ((*buildings)[1], City::BuildingInstance());
  EXPECT_EQ(SaveState::Load<City::WorldData>(5), world);
  EXPECT_EQ(SaveState::Load<CityDetails>(5), details);
  EXPECT_EQ(SaveState::Load<SessionDetails>(5, 1), Finished(2));
  EXPECT_EQ(SaveState::Load<SessionDetails>(5, 3), Finished(3));
  EXPECT_EQ(SaveState::Load<SessionDetails>(0, -1), Finished(40));
  for (const char* gone : {"4_Vector2", "4_City.ScheduledBuilding[]", "4_City.SimpleBuildingInstance[]",
                           "4_City.WorldData", "4_CityDetails", "4_SessionDetails", "4_SessionDetails_2",
                           "3_City.WorldData", "-1_City.WorldData", "-1_Vector2", "-1_SessionDetails"})
    EXPECT_FALSE(SaveData::HasKey(gone)) << gone;
  // A record that cannot be read is left where it was.
  EXPECT_EQ(SaveData::GetString("8_City.WorldData"),
            SerializationHelpers::SerializeObjectToString(std::string("unreadable")));
  // The unreadable world of city 8 must not leave an empty record under its new number either.
  EXPECT_FALSE(SaveData::HasKey("9_City.WorldData"));
}

TEST_F(MigrationSteps, Step0914MovesTheOldMeasuresIntoTheSavedCounters) {
  SaveState::automaticallySaveChanges = false;
  SaveData::SetInt("Measure_TreesPlanted", 5);
  // Meets an existing count of 3 below; the two are added, 3 + 2 = 5, and neither replaces the
  // other.
  SaveData::SetInt("Measure_Tornado", 2);
  SaveData::SetInt("Measure_Arcade", 1);
  SaveData::SetInt("Count_Tornado", 3);
  SaveState::automaticallySaveChanges = true;
  SaveVersionUpdater::Upgrade(913, Target::To0914);
  // Saved with the step itself, not left waiting in the counters' cache.
  DataCache disk = OnDisk();
  EXPECT_EQ(disk.ints.at("Count_TreesPlanted"), 5);
  EXPECT_EQ(disk.ints.at("Count_Tornado"), 5);
  EXPECT_EQ(disk.ints.at("Count_Arcade"), 1);
  // Counters without an old measure are written too, as 0.
  EXPECT_EQ(disk.ints.at("Count_Earthquake"), 0);
  EXPECT_EQ(disk.ints.at("Count_WindChanged"), 0);
  // rfind with position 0 finds the prefix just at the start of the key, so a result of 0 would
  // mean an old measure was left over.
  for (const auto& [key, value] : disk.ints) EXPECT_NE(key.rfind("Measure_", 0), 0u) << key;
  EXPECT_EQ(Counter::Read("Tornado"), 5);
}

TEST_F(MigrationSteps, Step0940ResetsTheStoryOnly) {
  // With the switch off the setters below do not each write the file; the step's own save writes
  // everything together.
  SaveState::automaticallySaveChanges = false;
  SaveState::SetHighestLevelUnlocked(4);
  SaveState::SetHighestCityUnlocked(2, 7);
  SaveState::SetStarsSpent(5);
  SaveState::MarkCinematicPlayed(2);
  SaveState::MarkCinematicPlayed(6);
  SaveState::MarkCityIntroduced(3, 4);
  SaveState::MarkFeatureExplained(ExplainableFeature::IntroPhase4);
  SaveState::SetUpgradeLevel(UpgradeType::Strike, 2);
  SaveState::SetVolume(0.25f);
  SaveState::SetChallengeStreak(3);
  SaveState::Save(Finished(3), 4, 2);
  SaveState::Save(Finished(3), 0, -1);
  // The same city at two levels: the record at level 0 must go and the one at level 2 must stay.
  SaveState::Save(City::WorldData(), 5, 0);
  SaveState::Save(City::WorldData(), 5, 2);
  SaveState::automaticallySaveChanges = true;

  SaveVersionUpdater::Upgrade(939, Target::To0940);
  Reload();
  // Zero because both sides were reset: the story results that earned stars are deleted and the
  // stars spent are back to 0.
  EXPECT_EQ(SaveState::StarBalance(), 0);
  EXPECT_EQ(SaveState::StarsSpent(), 0);
  EXPECT_EQ(SaveState::HighestLevelUnlocked(), 1);
  EXPECT_EQ(SaveState::GetHighestCityUnlocked(2), 1);
  EXPECT_FALSE(SaveState::HasPlayedCinematic(2));
  EXPECT_FALSE(SaveState::HasPlayedCinematic(6));
  EXPECT_FALSE(SaveState::HasIntroducedCity(3, 4));
  EXPECT_FALSE(SaveState::HasExplainedFeature(ExplainableFeature::IntroPhase4));
  EXPECT_FALSE(SaveState::HasKey<SessionDetails>(4, 2));
  EXPECT_FALSE(SaveState::HasKey<City::WorldData>(5, 0));
  // Upgrades are kept: 1 strike to begin with plus level 2 makes 3.
  EXPECT_EQ(SaveState::StrikeCount(), 3);
  EXPECT_EQ(SaveState::Volume(), 0.25f);
  EXPECT_EQ(SaveState::ChallengeStreak(), 3);
  EXPECT_TRUE(SaveState::HasKey<SessionDetails>(0, -1));
  EXPECT_TRUE(SaveState::HasKey<City::WorldData>(5, 2));
}

TEST_F(MigrationSteps, Step0950DropsTwoStoryCities) {
  SaveState::automaticallySaveChanges = false;
  // Pairs of level and city. The first two are dropped by the step; city 7 of level 1 is there to
  // show that its neighbour stays. Save takes the city first, MarkCityIntroduced the level.
  for (auto [level, city] : {std::pair{1, 8}, std::pair{3, 12}, std::pair{1, 7}}) {
    SaveState::Save(City::WorldData(), city, level);
    SaveState::Save(CityGenerationData(), city, level);
    SaveState::Save(Finished(2), city, level);
    SaveState::MarkCityIntroduced(level, city);
  }
  SaveState::automaticallySaveChanges = true;
  SaveVersionUpdater::Upgrade(949, Target::To0950);
  Reload();
  for (auto [level, city] : {std::pair{1, 8}, std::pair{3, 12}}) {
    EXPECT_FALSE(SaveState::HasKey<City::WorldData>(city, level));
    EXPECT_FALSE(SaveState::HasKey<CityGenerationData>(city, level));
    EXPECT_FALSE(SaveState::HasKey<SessionDetails>(city, level));
    EXPECT_FALSE(SaveState::HasIntroducedCity(level, city));
  }
  EXPECT_TRUE(SaveState::HasKey<City::WorldData>(7, 1));
  EXPECT_TRUE(SaveState::HasIntroducedCity(1, 7));
  // Just the 2 stars of city 7 are left; with city 8 still there the sum would be 4.
  EXPECT_EQ(SaveState::GetStarsEarned(1), 2);
}

TEST(ApplicationVersionNumber, TheVersionTextTimesAThousandRoundedToEven) {
  // A plain test has no fixture to catch the log, so it needs its own capture for the parse
  // errors.
  LogCapture log;
  // Halves go to the even neighbour: 0.0005 gives 0.5 and so 0, while 0.0015 gives 1.5 and so 2.
  // Spaces around the number, a sign and an exponent are accepted; a second point, an exponent
  // without digits and hexadecimal are not.
  struct Case {
    const char* text;
    std::optional<int> number;
  } cases[] = {
      {"0.95", 950},      {"1", 1000},          {" 0.914\t", 914},    {"+1.5e0", 1500},      {"-0.25", -250},
      {".5", 500},        {"2.", 2000},         {"0.0005", 0},        {"0.0015", 2},         {"1.2.3", std::nullopt},
      {"", std::nullopt}, {"v1", std::nullopt}, {"1e", std::nullopt}, {"0x10", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ApplicationVersion::TryParse(c.text), c.number) << c.text;
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to parse version number 1.2.3"));
  // Parse hides the failure behind the fallback number, so a caller that must tell the two apart
  // needs TryParse.
  EXPECT_EQ(ApplicationVersion::Parse("1.2.3"), ApplicationVersion::FallbackVersionNumber);
  // The application must be at least as new as the latest step tested here, 0950, or that step
  // would not come due.
  EXPECT_GE(ApplicationVersion::Current(), 950);
}
