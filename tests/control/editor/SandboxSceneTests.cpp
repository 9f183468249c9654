// The Sandbox scene played from an input script, as a headless run with
// --script plays it: the edit switch and the palette's land toggle clicked,
// the mouse raises land; a pad then walks the palette, steps the defense
// options and saves; the scene loaded again brings the sandbox back as it
// was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../../world/LevelStart.h"
#include "../ControlSceneFixture.h"
#include "control/editor/EditorController.h"
#include "control/editor/EditorTouchHandler.h"
#include "control/input/GamepadSpriteView.h"
#include "control/input/PlayerTouchHandler.h"
#include "disasters/defenses/ObstacleManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"
#include "play/records/IGameState.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/BuildingTemplateManager.h"
#include "world/records/CityGenerationData.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

class SandboxScene : public ControlSceneTest {
 protected:
  EditorController* Start() {
    SceneManager::LoadScene("Sandbox");
    if (!RunUntilLevelStarted(*engine, 900)) return nullptr;
    return FindFirstObjectOfType<EditorController>();
  }
};

}  // namespace

TEST_F(SandboxScene, ThePaletteTheMouseAndAPadEditSaveAndTheSandboxReturns) {
  EditorController* editor = Start();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(SaveState::GameMode(), GameMode::SandboxMode);
  ASSERT_TRUE(editor->enabled()) << "the editor stays on in the sandbox";
  City::WorldBehaviour* world = editor->world.Get();
  ASSERT_NE(world, nullptr);
  const std::vector<int> before = world->worldData.heightMap;
  const int64_t now = Time::frameCount();
  // The edit switch (bottom left, above the palette), the palette's land
  // toggle (its second), a short drag over the middle.
  Play(At(now + 5, "mouse click 0 76 104") + At(now + 8, "mouse click 0 204 40") +
       At(now + 12, "mouse down 0 640 360") + At(now + 16, "mouse move 660 370") + At(now + 30, "mouse up 0 660 370"));
  Frames(10);
  EXPECT_TRUE(editor->gameState->EditMode());
  EXPECT_NE(GameObject::Find("Palette"), nullptr) << "the palette shows while editing";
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
  // A pad: the D-pad up walks the palette back to the defenses, the right
  // bumper steps from the lit rod to the damper, the D-pad left puts the
  // tool away and the top button saves.
  const int64_t later = Time::frameCount();
  Play(At(later + 2, "pad attach 1") + At(later + 5, "pad tap 1 DPadUp") + At(later + 10, "pad tap 1 RightBumper") +
       At(later + 15, "pad tap 1 DPadLeft") + At(later + 20, "pad tap 1 Action4"));
  Frames(8);
  EXPECT_EQ(editor->tool.Value(), EditorTool::BuildObstacle);
  // The palette's glyphs: back to None on the chosen tool, its neighbours
  // by tool number above and below, and shown while the pad is in use.
  const Transform& palette = GameObject::Find("Palette")->transform();
  for (auto [tool, control] :
       {std::pair{"BuildObstacle", GamepadControl::DPadLeft}, std::pair{"EditFluid", GamepadControl::DPadUp},
        std::pair{"BuildLandmark", GamepadControl::DPadDown}, std::pair{"EditLand", GamepadControl::None}}) {
    const Transform* glyph = palette.Find(std::string(tool) + "/Glyph");
    ASSERT_NE(glyph, nullptr) << tool;
    EXPECT_EQ(glyph->gameObject()->GetComponent<GamepadSpriteView>()->inputControlType, control) << tool;
    EXPECT_EQ(glyph->gameObject()->GetComponent<Image>()->enabled(), control != GamepadControl::None) << tool;
  }
  Frames(5);
  EXPECT_EQ(editor->obstacleType.Value(), DisasterType::Earthquake);
  Frames(100);  // the save comes, the teleports end
  EXPECT_EQ(editor->tool.Value(), EditorTool::None);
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
