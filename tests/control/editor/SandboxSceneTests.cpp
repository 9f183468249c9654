// The Sandbox scene played from an input script, as a headless run with
// --script plays it: E switches to editing, a key picks the land tool, the
// mouse raises land, S saves; the scene loaded again brings the sandbox
// back as it was saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../world/LevelStart.h"
#include "control/editor/EditorController.h"
#include "control/editor/EditorTouchHandler.h"
#include "control/input/PlayerTouchHandler.h"
#include "disasters/defenses/ObstacleManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Files.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"
#include "play/records/IGameState.h"
#include "support/EngineFixture.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/BuildingTemplateManager.h"
#include "world/records/CityGenerationData.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

class SandboxScene : public EngineTest {
 protected:
  static std::filesystem::path Dir() {
    return std::filesystem::temp_directory_path() / ("disaster-city-sandbox-scene-" + std::to_string(::getpid()));
  }
  void SetUp() override {
    Files::SetPersistentDataPath(Dir());
    std::filesystem::remove_all(Dir());
    std::filesystem::create_directories(Dir());
    SaveData::Unload();
    EngineTest::SetUp();
    std::string error;
    ASSERT_TRUE(Platform::Install(*engine, PlatformConfig{}, error)) << error;
  }
  void TearDown() override {
    EngineTest::TearDown();
    SaveData::Unload();
    std::filesystem::remove_all(Dir());
  }
  void Play(const std::string& lines) {
    const std::filesystem::path file = Dir() / "input.txt";
    std::filesystem::create_directories(Dir());
    std::ofstream(file) << lines;
    engine->GetSystem<InputSystem>()->AddSource(ScriptedInput::Load(file));
  }
  static std::string At(int64_t frame, const std::string& command) {
    return "f" + std::to_string(frame) + " " + command + "\n";
  }
  EditorController* Start() {
    SceneManager::LoadScene("Sandbox");
    if (!RunUntilLevelStarted(*engine, 900)) return nullptr;
    return FindFirstObjectOfType<EditorController>();
  }
};

}  // namespace

TEST_F(SandboxScene, KeysAndTheMouseEditSaveAndTheSandboxReturns) {
  EditorController* editor = Start();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(SaveState::GameMode(), GameMode::SandboxMode);
  ASSERT_TRUE(editor->enabled()) << "the editor stays on in the sandbox";
  City::WorldBehaviour* world = editor->world.Get();
  ASSERT_NE(world, nullptr);
  const std::vector<int> before = world->worldData.heightMap;
  const int64_t now = Time::frameCount();
  // Edit mode, the land tool raising, a short drag over the middle, save.
  Play(At(now + 5, "key tap E") + At(now + 8, "key tap Alpha2") + At(now + 12, "mouse down 0 640 360") +
       At(now + 16, "mouse move 660 370") + At(now + 30, "mouse up 0 660 370") + At(now + 60, "key tap S"));
  Frames(10);
  EXPECT_TRUE(editor->gameState->EditMode());
  EXPECT_TRUE(FindFirstObjectOfType<EditorTouchHandler>()->enabled());
  EXPECT_FALSE(FindFirstObjectOfType<PlayerTouchHandler>()->enabled()) << "never both drivers";
  Frames(8);
  EXPECT_EQ(editor->tool.Value(), EditorTool::EditLand);
  EXPECT_TRUE(editor->isActive.Value()) << "editing while the button is down";
  Frames(12);
  EXPECT_FALSE(editor->isActive.Value());
  EXPECT_TRUE(editor->hasTerrainUndoStack.Value());

  // A defense and a landmark placed by the editor's own calls.
  editor->tool.SetValue(EditorTool::BuildObstacle);
  editor->obstacleType.SetValue(DisasterType::Meteor);
  ObstacleManager* obstacles = editor->obstacleManager.Get();
  City::BuildingTemplateManager* landmarks = editor->buildingTemplateManager.Get();
  const int landmarksBefore = landmarks->LandmarkCount();
  // Somewhere free and flat: the editor's own check finds it.
  const auto placeAt = [&](EditorTool tool) {
    editor->tool.SetValue(tool);
    for (int y = 4; y < world->tileMapSize() - 6; y += 3)
      for (int x = 4; x < world->tileMapSize() - 6; x += 3) {
        const Vector3 p = world->GetWorldPositionFromTile(x, y);
        editor->Activate(p, Vector3::up());
        const bool valid = editor->IsValidLocation(editor->FootprintTile(p, editor->buildingDimensions));
        editor->Deactivate(valid, Vector3::zero(), Vector3::zero(), false);
        if (valid) return true;
      }
    return false;
  };
  ASSERT_TRUE(placeAt(EditorTool::BuildObstacle));
  ASSERT_TRUE(placeAt(EditorTool::BuildLandmark));
  Frames(100);  // the save key comes, the teleports end
  const std::vector<int> edited = world->worldData.heightMap;
  EXPECT_NE(edited, before);
  // The five records of the slot, under -2 with level 0.
  for (const char* key :
       {"-2_City.WorldData", "-2_HYDRIX.HydrixSnapshotData", "-2_City.BuildingInstance[]", "-2_SupplementaryData"})
    EXPECT_TRUE(SaveData::HasKey(key)) << key;
  EXPECT_TRUE(SaveState::HasKey<CityGenerationData>(-2));
  EXPECT_EQ(Localization::Get("Gameplay/Popup/SandboxSaved"), "Sandbox saved");
  const size_t buildingCount = editor->buildingManager->BuildingCount();
  const size_t defenses = obstacles->GetAllObstacles(false).size();
  EXPECT_EQ(editor->undoObstacleStack.size(), 1u);
  EXPECT_EQ(landmarks->LandmarkCount(), landmarksBefore + 1);

  // The sandbox again: the saved slot comes back.
  SaveData::Unload();
  editor = Start();
  ASSERT_NE(editor, nullptr);
  world = editor->world.Get();
  EXPECT_EQ(world->worldData.heightMap, edited);
  EXPECT_EQ(editor->buildingManager->BuildingCount(), buildingCount);
  EXPECT_EQ(editor->obstacleManager->GetAllObstacles(false).size(), defenses);
  EXPECT_EQ(editor->buildingTemplateManager->LandmarkCount(), landmarksBefore + 1);
  EXPECT_FALSE(editor->gameState->EditMode()) << "a level starts playing";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
