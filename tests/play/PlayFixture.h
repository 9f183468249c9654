#pragma once
// A fresh engine per test over a save store of its own (a folder of the
// process, emptied before each test) and a clean current run.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/Files.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "support/EngineFixture.h"

class PlayTest : public EngineTest {
 protected:
  static std::filesystem::path SaveDir() {
    return std::filesystem::temp_directory_path() / ("disaster-city-play-tests-" + std::to_string(::getpid()));
  }
  void SetUp() override {
    Files::SetPersistentDataPath(SaveDir());
    std::filesystem::remove_all(SaveDir());
    SaveData::Unload();
    SaveState::automaticallySaveChanges = true;
    SaveState::SetLevel(0);
    SaveState::SetCity(0);
    SaveState::SetRandomStateSnapshot(std::nullopt);
    SaveState::SetIsAutoReload(false);
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    SaveData::Unload();
    std::filesystem::remove_all(SaveDir());
  }
};
