#pragma once
// A fresh engine per test over a data folder and a save store of its own
// (both folders of the process, emptied before each test), a clean current
// run, and localized texts written by the test.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/data/Json.h"
#include "engine/io/Files.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"
#include "support/EngineFixture.h"

class NewsTest : public EngineTest {
 protected:
  static std::filesystem::path Root() {
    return std::filesystem::temp_directory_path() / ("disaster-city-news-tests-" + std::to_string(::getpid()));
  }
  void SetUp() override {
    std::filesystem::remove_all(Root());
    std::filesystem::create_directories(Root() / "data" / "localization");
    std::filesystem::create_directories(Root() / "data" / "datasets");
    savedData_ = Application::dataPath();
    Application::SetDataPath(Root() / "data");
    Files::SetPersistentDataPath(Root() / "saves");
    Localization::Reload();
    SaveData::Unload();
    SaveState::automaticallySaveChanges = true;
    SaveState::SetLevel(0);
    SaveState::SetCity(0);
    SaveState::SetSetpieceDisaster(DisasterType::None);
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    SaveData::Unload();
    Application::SetDataPath(savedData_);
    Localization::Reload();
    std::filesystem::remove_all(Root());
  }
  // The English texts, as a JSON object of key -> text.
  void Texts(const Json& texts) {
    std::ofstream(Root() / "data" / "localization" / "en.json") << texts.dump();
    Localization::Reload();
  }
  void WriteData(const std::string& file, const std::string& text) { std::ofstream(Root() / "data" / file) << text; }

 private:
  std::filesystem::path savedData_;
};
