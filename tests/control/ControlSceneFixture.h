#pragma once
// Whole authored scenes played as a headless run plays them, over a save
// folder of the process emptied before and after each test.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/Files.h"
#include "foundation/persistence/SaveData.h"
#include "support/EngineFixture.h"
#include "support/PlatformScene.h"

class ControlSceneTest : public EngineTest {
 protected:
  static std::filesystem::path Dir() {
    return std::filesystem::temp_directory_path() / ("disaster-city-control-scenes-" + std::to_string(::getpid()));
  }
  void SetUp() override {
    Files::SetPersistentDataPath(Dir());
    std::filesystem::remove_all(Dir());
    std::filesystem::create_directories(Dir());
    SaveData::Unload();
    EngineTest::SetUp();
    ASSERT_TRUE(scene.Install(*engine));
  }
  void TearDown() override {
    EngineTest::TearDown();
    SaveData::Unload();
    std::filesystem::remove_all(Dir());
  }
  void Play(const std::string& lines) const { scene.Play(Dir(), lines); }
  static std::string At(int64_t frame, const std::string& command) { return PlatformScene::At(frame, command); }

  PlatformScene scene;
};
