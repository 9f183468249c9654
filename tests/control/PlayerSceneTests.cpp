// The City scene played from an input script, as a headless run with
// --script plays it: the tornado chosen on the cursor, the mouse aims and
// lets go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../world/LevelStart.h"
#include "control/input/PlayerController.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Files.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "support/EngineFixture.h"

namespace {

// Plays a short mouse gesture from a script file into the running City scene and checks that
// letting go spawns the chosen disaster. The data folder is emptied before the engine starts and
// deleted after it has stopped. Play writes the lines into that folder and adds the file to the
// input system as a source. The script names absolute frames, so its lines are built from the
// current frame count.
class PlayerScene : public EngineTest {
 protected:
  static std::filesystem::path Dir() {
    // The process id keeps two runs of the tests on one machine out of each other's folder.
    return std::filesystem::temp_directory_path() / ("disaster-city-player-scene-" + std::to_string(::getpid()));
  }
  void SetUp() override {
    // The path comes first, so that the unload, the chosen level and city and the engine start
    // that follow all work on this folder, emptied of an earlier run's files.
    Files::SetPersistentDataPath(Dir());
    std::filesystem::remove_all(Dir());
    SaveData::Unload();
    SaveState::SetLevel(0);
    SaveState::SetCity(0);
    EngineTest::SetUp();
    std::string error;
    ASSERT_TRUE(Platform::Install(*engine, PlatformConfig{}, error)) << error;
  }
  void TearDown() override {
    EngineTest::TearDown();
    SaveData::Unload();
    std::filesystem::remove_all(Dir());
  }
  // Plays the script's lines, their frames counted from now.
  void Play(const std::string& lines) {
    const std::filesystem::path file = Dir() / "input.txt";
    std::filesystem::create_directories(Dir());
    std::ofstream(file) << lines;
    engine->GetSystem<InputSystem>()->AddSource(ScriptedInput::Load(file));
  }
  static std::string At(int64_t frame, const std::string& command) {
    return "f" + std::to_string(frame) + " " + command + "\n";
  }
};

}  // namespace

TEST_F(PlayerScene, TheMouseReleasesTheChosenTornadoOverTheCity) {
  SceneManager::LoadScene("City");
  ASSERT_TRUE(RunUntilLevelStarted(*engine));
  auto* player = FindFirstObjectOfType<PlayerController>();
  auto* disasters = FindFirstObjectOfType<DisasterManager>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(disasters, nullptr);
  player->disasterType.SetValue(DisasterType::Tornado);
  const int64_t now = Time::frameCount();
  // The headless screen's middle, then a short drag to the right.
  Play(At(now + 10, "mouse down 0 640 360") + At(now + 15, "mouse move 700 360") + At(now + 20, "mouse up 0 700 360"));
  // Twelve frames stop between the press at now + 10 and the move at now + 15, so the button is
  // still down. Twelve more reach now + 24, past the release at now + 20.
  Frames(12);
  EXPECT_EQ(player->disasterType.Value(), DisasterType::Tornado);
  EXPECT_TRUE(player->isActive.Value()) << "aiming while the button is down";
  Frames(12);
  EXPECT_FALSE(player->isActive.Value());
  EXPECT_TRUE(disasters->HasSpawned(DisasterType::Tornado));
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
