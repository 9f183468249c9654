/*
 * Checks the SaveData store, both its files and its typed values in memory. The first access loads
 * `data`, falling back to `data_backup` when the text is unusable; later calls work in memory
 * until Save writes everything out. Reload drops the memory, so the next access reads the files
 * again, and tests that plant files do so before that access. The log is checked as well, since a
 * recovery or a loss is reported there rather than to the caller.
 */
#include <cmath>
#include <filesystem>
#include <limits>

#include "SaveStoreFixture.h"
#include "foundation/persistence/SaveFile.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/util/ArgumentError.h"

namespace {

// Has to match the logged text, so the two change together.
constexpr const char* kRecovered = "Encountered error loading save file, successfully recovered save from backup.";

std::string NotRecovered() {
  return "Save file " + FileSaveSystem::Filepath().string() + " found, but save data was not recovered";
}

// Goes through the real writer, so the planted files follow the store's format without repeating
// it here.
std::string StoreText(int value) {
  DataCache store;
  store.ints["value"] = value;
  return SaveFile::Write(store);
}

}  // namespace

using SaveDataFile = SaveStoreTest;

TEST_F(SaveDataFile, WithoutAFileEverythingIsDefaultAndSavesMakeTheFileThenTheBackup) {
  EXPECT_EQ(SaveData::GetInt("value", 4), 4);
  EXPECT_EQ(SaveData::GetString("text", "none"), "none");
  EXPECT_FALSE(SaveData::HasKey("value"));
  // Reading alone creates nothing, not even the directory.
  EXPECT_FALSE(std::filesystem::exists(Dir()));

  SaveData::SetInt("value", 1);
  SaveData::Save();
  EXPECT_TRUE(FileExists("data"));
  // The first save has no earlier file to keep, so there is no backup yet. The temporary file is
  // gone once the save is done.
  EXPECT_FALSE(FileExists("data_backup"));
  EXPECT_FALSE(FileExists("data_temp"));

  SaveData::SetInt("value", 2);
  SaveData::Save();
  EXPECT_EQ(SaveFile::Parse(ReadFile("data")).ints.at("value"), 2);
  // The second save turned the former `data` into the backup, which is therefore one save behind.
  EXPECT_EQ(SaveFile::Parse(ReadFile("data_backup")).ints.at("value"), 1);
  EXPECT_EQ(log->entries().size(), 0u);
}

TEST_F(SaveDataFile, ChangesStayInMemoryUntilSaved) {
  SaveData::SetInt("value", 1);
  SaveData::Save();
  SaveData::SetInt("value", 2);
  SaveData::SetString("text", "unsaved");
  // Drops what is in memory: the 2 and the text were never written, so the saved 1 comes back.
  Reload();
  EXPECT_EQ(SaveData::GetInt("value"), 1);
  EXPECT_FALSE(SaveData::HasKey("text"));
}

TEST_F(SaveDataFile, AMalformedFileIsKeptAsideAndTheBackupRecovered) {
  // Cut off in the middle of an array, so it cannot be parsed.
  const std::string malformed = "{\"ints\": {\"data\": [";
  WriteFile("data", malformed);
  WriteFile("data_backup", StoreText(5));

  EXPECT_EQ(SaveData::GetInt("value"), 5);
  // One error for the file that failed and one warning for the recovery; the backup adds no
  // message of its own.
  ASSERT_EQ(log->entries().size(), 2u);
  EXPECT_EQ(log->entries()[0].level, LogLevel::Error);  // the reader's own message
  EXPECT_TRUE(log->Contains(LogLevel::Warning, kRecovered));
  EXPECT_EQ(ReadFile("data_corrupted"), malformed);
  EXPECT_EQ(ReadFile("data"), malformed);  // loading leaves it in place

  SaveData::SetInt("value", 6);
  SaveData::Save();
  EXPECT_EQ(SaveFile::Parse(ReadFile("data")).ints.at("value"), 6);
  EXPECT_EQ(ReadFile("data_backup"), malformed);
}

// An empty (or null) file is no store either: it must not be pushed over a
// good backup by the next save.
TEST_F(SaveDataFile, AFileWithoutARecordIsTreatedLikeAMalformedOne) {
  for (const char* text : {"", "null", "  \n"}) {
    SCOPED_TRACE(text);
    std::filesystem::remove_all(Dir());
    // After this the next access loads again, so each round meets its own files, and the cleared
    // log holds only that round's messages.
    Reload();
    log->Clear();
    WriteFile("data", text);
    WriteFile("data_backup", StoreText(5));

    EXPECT_EQ(SaveData::GetInt("value"), 5);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, kRecovered));
    EXPECT_FALSE(log->Contains(LogLevel::Error, NotRecovered()));
    EXPECT_EQ(ReadFile("data_corrupted"), text);
    // Nothing was set since the load, yet the recovered values are written, which makes `data`
    // usable again.
    SaveData::Save();
    EXPECT_EQ(SaveFile::Parse(ReadFile("data")).ints.at("value"), 5);
  }
}

// With neither file usable, the caller gets an empty store and no exception; the loss is told in
// the log and the text is kept in `data_corrupted`.
TEST_F(SaveDataFile, WithoutAUsableBackupTheStoreStartsEmpty) {
  struct Case {
    const char* data;
    // The first row is valid JSON of the wrong shape, a number where a table belongs, and counts
    // as malformed too.
    const char* backup;  // null: no backup file
  } cases[] = {{"{\"ints\": 3}", nullptr}, {"{", ""}, {"", "{"}, {"", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.data) + " / " + (c.backup ? c.backup : "no backup"));
    std::filesystem::remove_all(Dir());
    Reload();
    log->Clear();
    WriteFile("data", c.data);
    if (c.backup) WriteFile("data_backup", c.backup);

    EXPECT_FALSE(SaveData::HasKey("value"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, NotRecovered()));
    EXPECT_FALSE(log->Contains(LogLevel::Warning, kRecovered));
    EXPECT_EQ(ReadFile("data_corrupted"), c.data);
    EXPECT_EQ(log->Count(LogLevel::Error), c.backup ? 3 : 2);  // each reader's message, then the loss
  }
}

TEST_F(SaveDataFile, AFileThatCannotBeReadFailsTheCallerAndIsTriedAgain) {
  std::filesystem::create_directories(PathOf("data"));  // reading a directory fails
  EXPECT_THROW(SaveData::HasKey("value"), FileError);
  // A failed read does not count as loaded, so this call tries again and fails again. Once a
  // readable file is there, the next access finds it without a Reload.
  EXPECT_THROW(SaveData::GetInt("value"), FileError);
  std::filesystem::remove(PathOf("data"));
  WriteFile("data", StoreText(8));
  EXPECT_EQ(SaveData::GetInt("value"), 8);
  // A file that could not be read is not taken for a malformed one, so nothing is set aside.
  EXPECT_FALSE(FileExists("data_corrupted"));
}

TEST_F(SaveDataFile, AFailedSaveLeavesMemoryAndTheFileAsTheyWere) {
  SaveData::SetInt("value", 1);
  SaveData::Save();
  SaveData::SetInt("value", 2);
  // A directory at this path blocks the save. As `data` still holds 1 afterwards, the new text
  // must go to the temporary file before `data` is touched.
  std::filesystem::create_directories(PathOf("data_temp"));  // cannot be written
  EXPECT_THROW(SaveData::Save(), FileError);
  EXPECT_EQ(SaveData::GetInt("value"), 2);
  EXPECT_EQ(SaveFile::Parse(ReadFile("data")).ints.at("value"), 1);
  std::filesystem::remove(PathOf("data_temp"));
  // Memory kept the 2 through the failure, so repeating Save is enough and nothing has to be set
  // again.
  SaveData::Save();
  EXPECT_EQ(SaveFile::Parse(ReadFile("data")).ints.at("value"), 2);
}

TEST_F(SaveDataFile, WhatTheFileCannotHoldIsRefusedAndTheStoreStaysSavable) {
  SaveData::SetFloat("volume", 0.5f);
  // JSON has no form for NaN or the infinities. Refusing them when they are set keeps one bad
  // value from making every later Save fail.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
    EXPECT_THROW(SaveData::SetFloat("volume", bad), ArgumentError);
  // The first byte of a two-byte UTF-8 sequence without its second.
  EXPECT_THROW(SaveData::SetString("text", "\xC3"), ArgumentError);
  EXPECT_THROW(SaveData::SetString("text", "\xED\xA0\x80"), ArgumentError);  // a surrogate
  // Keys are checked like values; the byte FF does not occur in UTF-8.
  EXPECT_THROW(SaveData::SetInt("\xFF", 1), ArgumentError);
  // A refused write leaves the earlier value in place.
  EXPECT_EQ(SaveData::GetFloat("volume"), 0.5f);
  EXPECT_FALSE(SaveData::HasKey("text"));
  SaveData::Save();
  Reload();
  EXPECT_EQ(SaveData::GetFloat("volume"), 0.5f);
}

using SaveDataValues = SaveStoreTest;

TEST_F(SaveDataValues, TruthValuesAreTheIntegerOne) {
  SaveData::SetInt("two", 2);
  // Only 1 reads as true. The key exists, so its 2 gives false and the default is not used.
  EXPECT_FALSE(SaveData::GetBool("two", true));
  bool value = true;
  // The result tells whether the key exists, not what it holds: here it is true while `value`
  // becomes false.
  EXPECT_TRUE(SaveData::TryGetBool("two", value));
  EXPECT_FALSE(value);
  value = true;
  EXPECT_FALSE(SaveData::TryGetBool("absent", value));
  // A miss overwrites the argument with false, so a default placed there beforehand is lost.
  EXPECT_FALSE(value);
  EXPECT_TRUE(SaveData::GetBool("absent", true));
  SaveData::SetBool("flag");
  EXPECT_EQ(SaveData::GetInt("flag"), 1);
}

TEST_F(SaveDataValues, OneKeyInThreeTablesIsDeletedFromAll) {
  // Integers, floats and strings have a table each, so one key can hold three values at once;
  // DeleteKey clears it from all of them.
  SaveData::SetInt("k", 3);
  SaveData::SetFloat("k", 2.5f);
  SaveData::SetString("k", "s");
  EXPECT_EQ(SaveData::GetInt("k"), 3);
  EXPECT_EQ(SaveData::GetFloat("k"), 2.5f);
  EXPECT_EQ(SaveData::GetString("k"), "s");
  SaveData::DeleteKey("k");
  EXPECT_FALSE(SaveData::HasKey("k"));
  SaveData::DeleteKey("k");  // absent: no error
  SaveData::SetInt("other", 1);
  SaveData::DeleteAll();
  EXPECT_FALSE(SaveData::HasKey("other"));
}

TEST_F(SaveDataValues, EnumerationsReadAsTheDefaultUnlessTheNumberNamesAMember) {
  SaveData::SetInt("disaster", 3);
  SaveData::SetInt("bad", 99);
  SaveData::SetInt("flags", 3);  // Ground | Water: no declared member
  EXPECT_EQ(SaveData::GetEnum("disaster", DisasterType::None), DisasterType::Tornado);
  EXPECT_EQ(SaveData::GetEnum("bad", DisasterType::Rain), DisasterType::Rain);
  EXPECT_EQ(SaveData::GetEnum("absent", DisasterType::Rain), DisasterType::Rain);
  // A combination of flags is not a member by itself, so the default is returned. Combined flags
  // have to be read with GetInt.
  EXPECT_EQ(SaveData::GetEnum("flags", DamageType::Fire), DamageType::Fire);
  SaveData::SetEnum("mode", GameMode::Invalid);
  EXPECT_EQ(SaveData::GetInt("mode"), -1);
}

TEST_F(SaveDataValues, RecordsAreXmlTextAndUnreadableOnesReadAsNone) {
  SessionDetails details;
  details.score = 3;
  SaveData::SetObject(details, "record");
  // Finding the text at position 0 makes this a test of the beginning only; the rest of the root
  // tag is left open.
  EXPECT_EQ(SaveData::GetString("record").rfind("<?xml version=\"1.0\" encoding=\"utf-16\"?><SessionDetails ", 0), 0u);
  EXPECT_EQ(SaveData::GetObject<SessionDetails>("record"), details);

  SaveData::SetString("empty", "");
  // An empty text and a missing key both read as no record and log nothing, unlike the broken text
  // below.
  EXPECT_FALSE(SaveData::GetObject<SessionDetails>("empty"));
  EXPECT_FALSE(SaveData::GetObject<SessionDetails>("absent"));
  EXPECT_EQ(log->entries().size(), 0u);

  // Cut-off XML gives no record instead of an exception. Two errors are logged, the last of them
  // naming the type.
  SaveData::SetString("broken", "<SessionDetails><score>");
  EXPECT_FALSE(SaveData::GetObject<SessionDetails>("broken"));
  ASSERT_EQ(log->Count(LogLevel::Error), 2);
  EXPECT_EQ(log->entries().back().message, "Encountered exception deserializing type SessionDetails");
}
