#pragma once
// A clean save store per test. The store's file paths are fixed for the
// process once first asked for, so every test of the process shares one
// directory, emptied before each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "foundation/persistence/Counter.h"
#include "foundation/persistence/FileSaveSystem.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"

class SaveStoreTest : public ::testing::Test {
 protected:
  static const std::filesystem::path& Dir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("disaster-city-save-tests-" + std::to_string(::getpid()));
    return dir;
  }

  void SetUp() override {
    Files::SetPersistentDataPath(Dir());
    ASSERT_EQ(FileSaveSystem::Filepath(), Dir() / "data");
    {
      LogCapture quiet;
      try {
        Counter::Save();  // empties the counters' cache
      } catch (const std::exception&) {
      }
    }
    std::filesystem::remove_all(Dir());
    SaveData::Unload();
    SaveState::automaticallySaveChanges = true;
    SaveState::SetLevel(0);
    SaveState::SetCity(0);
    SaveState::SetRandomStateSnapshot(std::nullopt);
    SaveState::SetSetpieceDisaster(DisasterType::None);
    SaveState::SetIsAutoReload(false);
    log = std::make_unique<LogCapture>();
  }

  void TearDown() override {
    log.reset();
    SaveData::Unload();
    std::filesystem::remove_all(Dir());
  }

  static std::filesystem::path PathOf(const std::string& name) { return Dir() / name; }
  static bool FileExists(const std::string& name) { return std::filesystem::exists(PathOf(name)); }
  static std::string ReadFile(const std::string& name) { return Files::ReadAllText(PathOf(name)); }
  static void WriteFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(Dir());
    Files::WriteAllText(PathOf(name), text);
  }
  // Drops the store in memory so that the next operation loads the files.
  static void Reload() { SaveData::Unload(); }

  std::unique_ptr<LogCapture> log;
};
