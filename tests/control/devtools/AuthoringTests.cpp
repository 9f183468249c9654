// The city authoring tool over the editor's flat test world: building and
// removing with the mouse, repainting, saving into a hand-made city store
// and loading back; the dynamic targets fed to a tracker.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../editor/EditorFixture.h"
#include "control/devtools/CustomCityAuthoring.h"
#include "control/devtools/PrototypeDynamicTargets.h"
#include "foundation/rules/Constants.h"
#include "play/records/CustomCityStore.h"
#include "play/records/TargetProgressTrackerRecord.h"
#include "world/buildings/BuildingPainter.h"
#include "world/generation/CustomCityDefinition.h"

namespace {

// Keeps what is saved in memory; a load gives the last save back.
struct MemoryCityStore : Component, ICustomCityStore {
  std::vector<int> savedFlags;
  std::optional<CustomCityDefinition> stored;
  // Counts each request, found or not, so a test can tell how many loads got as far as the store.
  // It is mutable because TryGet is const.
  mutable int reads = 0;
  // Must be set before the first Save, which reads the buildings through it.
  City::BuildingManager* buildings = nullptr;
  // The two numbers are ignored: there is one slot, and a new save replaces it. The flags are only
  // noted; the buildings are stored whatever they ask for.
  bool Save(int, int, SaveFlags flags) override {
    savedFlags.push_back(static_cast<int>(flags));
    CustomCityDefinition d;
    d.buildingInstances = buildings->GetBuildingInstances();
    stored = d;
    return true;
  }
  bool TryGet(int, int, CustomCityDefinition& definition) const override {
    ++reads;
    if (!stored) return false;
    definition = *stored;
    return true;
  }
};

// A tracker that keeps the targets it is given; the test decides them.
struct ListTargetTracker : Component, TargetProgressTrackerRecord {
  std::vector<std::pair<City::SimpleBuildingBehaviour*, DamageType>> added;
  ObservableResult verdict{Result::Wait};
  void AddTarget(City::SimpleBuildingBehaviour& building, DamageType damageType) override {
    added.emplace_back(&building, damageType);
    // A new target puts the result back to Wait, so the verdict on the one before does not carry
    // over to it.
    verdict.SetValue(Result::Wait);
  }
  bool IsTarget(const City::SimpleBuildingBehaviour& building) const override {
    for (const auto& [b, type] : added)
      if (b == &building) return true;
    return false;
  }
  ObservableResult& TrackedResult() override { return verdict; }
};

// Sets the authoring tool up on the editor's test world, with the memory store in place of files.
// The building type is added last, and the tool's index points at that last entry. Height 7 and
// direction East are there for a test to find again on the finished building.
class AuthoringTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    cam->gameObject()->SetTag("MainCamera");
    buildings->buildingTypes.push_back(Type("AuthoringBlock", 1, 1));
    store = GameObject::Create("Store")->AddComponent<MemoryCityStore>();
    store->buildings = buildings;
    authoring = GameObject::Create("Authoring")->AddComponent<CustomCityAuthoring>();
    authoring->gameState = level;
    authoring->editorController = editor;
    authoring->dataset = store;
    authoring->buildingIndex = static_cast<int>(buildings->buildingTypes.size()) - 1;
    authoring->buildingHeight = 7;
    authoring->buildingDirection = Direction::East;
    // The first frame runs only after the tool has all its references.
    Frame();
  }
  // A click of the mouse button over a world point, Shift held or not.
  void Click(const Vector3& at, int button, bool shift) {
    // The mouse works in screen positions, so the world point is projected through the test
    // camera. Shift goes down before the button and comes up after it, with a frame between press
    // and release, so the tool sees the press while Shift is held.
    const Vector3 screen = cam->WorldToScreenPoint(at);
    if (shift) Press(KeyCode::LeftShift, true);
    InputEvent move;
    move.type = InputEventType::MouseMove;
    move.position = Vector2(screen.x, screen.y);
    input->Inject(move);
    InputEvent down;
    down.type = InputEventType::MouseDown;
    down.button = button;
    down.position = move.position;
    down.hasPosition = true;
    input->Inject(down);
    Frame();
    InputEvent up = down;
    up.type = InputEventType::MouseUp;
    input->Inject(up);
    if (shift) Press(KeyCode::LeftShift, false);
    Frame();
  }
  void Press(KeyCode key, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = key;
    input->Inject(e);
  }
  // Matches the tile stored with the building, so a larger one is not found by the other tiles it
  // covers. Gives null for a tile without a match.
  City::SimpleBuildingBehaviour* At(City::MapTile tile) const {
    for (City::SimpleBuildingBehaviour* b : buildings->Buildings())
      if (b->instanceData.x == tile.x && b->instanceData.y == tile.y) return b;
    return nullptr;
  }

  MemoryCityStore* store = nullptr;
  CustomCityAuthoring* authoring = nullptr;
};

TEST_F(AuthoringTest, ShiftClickOnTerrainBuildsACompleteBuildingAndWithoutShiftNothing) {
  const City::MapTile tile(12, 14);
  Click(OverTile(tile), 0, false);
  EXPECT_EQ(At(tile), nullptr);
  Click(OverTile(tile), 0, true);
  City::SimpleBuildingBehaviour* b = At(tile);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->IsComplete());
  EXPECT_EQ(b->instanceData.buildingTypeIndex, authoring->buildingIndex);
  EXPECT_EQ(b->instanceData.height, 7);
  EXPECT_EQ(b->instanceData.direction, Direction::East);
}

TEST_F(AuthoringTest, ShiftClickOnABuildingRemovesIt) {
  const City::MapTile tile(16, 16);
  ASSERT_NE(Roof(tile), nullptr);
  Frame();
  // Half a unit above the ground, the click meets the building and not the terrain, where it would
  // build instead.
  Click(OverTile(tile) + Vector3(0, 0.5f, 0), 0, true);
  EXPECT_EQ(At(tile), nullptr);
}

// A defense is listed both as a building and as an obstacle of its disaster type. Removing it
// through the tool must clear both lists, or the obstacle count would go on including a defense
// that is gone.
TEST_F(AuthoringTest, ARemovedDefenseLeavesBothRegistries) {
  editor->obstacleType.SetValue(DisasterType::Meteor);
  Gesture(EditorTool::BuildObstacle, City::MapTile(20, 20), City::MapTile(20, 20));
  ASSERT_EQ(obstacles->GetObstacleCount(DisasterType::Meteor), 1);
  auto* defense = dynamic_cast<EditorTestDefense*>(obstacles->GetObstacles(DisasterType::Meteor)[0].Get());
  ASSERT_NE(defense, nullptr);
  ASSERT_EQ(buildings->AllBuildings().size(), 1u);
  authoring->RemoveBuilding(*defense);
  EXPECT_TRUE(buildings->AllBuildings().empty());
  EXPECT_EQ(obstacles->GetObstacleCount(DisasterType::Meteor), 0);
}

TEST_F(AuthoringTest, RightClickOnTheLastTextureWrapsToTheFirst) {
  auto* painter = GameObject::Create("Painter")->AddComponent<City::BuildingPainter>();
  painter->textures.resize(3);
  buildings->painter = painter;
  City::SimpleBuildingBehaviour* b = Roof(City::MapTile(10, 10));
  // Index 2 is the last of three textures, so the next repaint wraps to 0 and the one after gives
  // 1.
  b->instanceData.textureIndex = 2;
  authoring->RepaintBuilding(*b);
  EXPECT_EQ(b->instanceData.textureIndex, 0);
  authoring->RepaintBuilding(*b);
  EXPECT_EQ(b->instanceData.textureIndex, 1);
}

TEST_F(AuthoringTest, SaveAsksForTheCityPartsAndTheWaterOnlyWhenAsked) {
  authoring->Save(2, 5, false);
  authoring->Save(2, 5, true);
  // The two sums differ by 8, the part added when the water is asked for: 23 + 8 = 31.
  EXPECT_EQ(store->savedFlags, (std::vector<int>{23, 31}));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Saved 5"));
}

// A load is spread over frames, so a second call can still replace the first before it reads. One
// read and two buildings show that the first never ran on; two full loads would have read the
// store twice.
TEST_F(AuthoringTest, ASecondLoadInTheSameFrameReplacesTheFirst) {
  Roof(City::MapTile(8, 8));
  Roof(City::MapTile(9, 12));
  authoring->Save(1, 3, false);
  authoring->SoftLoad(1, 3);
  authoring->SoftLoad(1, 3);
  Frames(5);
  EXPECT_EQ(store->reads, 1);
  EXPECT_EQ(buildings->Buildings().size(), 2u);
  EXPECT_NE(At(City::MapTile(9, 12)), nullptr);
}

// Nothing was ever saved, so the store refuses the request. The old building is gone all the same:
// a failed load does not bring the scene back.
TEST_F(AuthoringTest, ALoadOfAMissingCityLeavesTheSceneEmpty) {
  Roof(City::MapTile(8, 8));
  authoring->SoftLoad(4, 4);
  Frames(3);
  EXPECT_TRUE(buildings->Buildings().empty());
}

TEST_F(AuthoringTest, DynamicTargetsWaitForABuildingAndComeOneAfterAnother) {
  for (City::SimpleBuildingBehaviour* b : buildings->Buildings()) buildings->RemoveBuilding(*b, true);
  auto* tracker = GameObject::Create("Tracker")->AddComponent<ListTargetTracker>();
  GameObject* holder = GameObject::Create("Targets");
  holder->SetActive(false);  // as a scene loads it: fields first, then enabled
  auto* targets = holder->AddComponent<PrototypeDynamicTargets>();
  targets->targetProgressTracker = tracker;
  targets->buildingManager = buildings;
  targets->targetCount = 2;
  holder->SetActive(true);
  Run(2.0f);
  EXPECT_TRUE(tracker->added.empty()) << "an empty city: no target, frame after frame";

  City::SimpleBuildingBehaviour* first = Roof(City::MapTile(8, 8));
  // Half a second is short of the one-second wait; the next 0.6 make it 1.1 and the target is
  // there.
  Run(0.5f);
  EXPECT_TRUE(tracker->added.empty()) << "a second passes first";
  Run(0.6f);
  ASSERT_EQ(tracker->added.size(), 1u);
  EXPECT_EQ(tracker->added[0].first, first);
  EXPECT_NE(tracker->added[0].second, DamageType::None) << "none becomes any damage";
  EXPECT_EQ(targets->result, Result::Wait);

  // A second building is needed here: the first is already a target and is not taken again.
  Roof(City::MapTile(16, 16));
  // The tracker decides nothing by itself, so the test sends both the destroyed event and the
  // verdict in its place.
  tracker->OnTargetDestroyed.Invoke(*first, Result::Pass);
  tracker->verdict.SetValue(Result::Pass);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "target result changed: Pass"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Info, " destroyed: Pass"));
  // The verdict does not lower the count at once; that happens in the next frame, which is why the
  // count is checked on both sides of it.
  EXPECT_EQ(targets->targetCount, 2);
  Frame();
  EXPECT_EQ(targets->targetCount, 1);
  Run(1.2f);
  ASSERT_EQ(tracker->added.size(), 2u) << "the next target, from the buildings not yet taken";
  EXPECT_NE(tracker->added[1].first, first);
  // A failed target uses up the count just as a passed one does, from 1 to 0. Three seconds would
  // be ample for another target if one were still to come.
  tracker->verdict.SetValue(Result::Fail);
  Run(3.0f);
  EXPECT_EQ(targets->targetCount, 0);
  EXPECT_EQ(tracker->added.size(), 2u) << "done after its count";
}

}  // namespace
