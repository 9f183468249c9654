// The sandbox editor: land edits and their undo, footprints, placements and
// their undo lists, the city reset, saving into the sandbox slot, the water
// brush, the edit mode and the touch driver.
#include <gtest/gtest.h>

#include <cmath>

#include "EditorFixture.h"
#include "control/editor/EditModeDrivers.h"
#include "engine/core/Time.h"

using City::MapTile;

// A gesture selects whole tiles, but heights belong to their corners, so n tiles in a row touch n
// + 1 vertices. Each case runs one gesture over a freshly written grid and then compares the
// vertices one by one.
TEST_F(EditorTest, LandEditsTheCornersOfTheSelectedTiles) {
  struct Case {
    EditLandTool tool;
    MapTile press, release;
    // Both ends are included: tiles 3 to 5 give the vertices 3 to 6.
    int x0, x1, y0, y1;  // the vertices changed
    MapTile heightFrom;  // whose height a level takes (before the edit)
    int step;            // or the step of a raise or lower
    MapTile start;       // startTile afterwards
  };
  // A level starts from the corner of the pressed tile that lies away from the drag. From (5, 5)
  // to (3, 7) x falls, so it takes the far side, 5 + 1 = 6, while y grows and stays at 5. From (3,
  // 7) to (5, 5) it is the other way round: 3 and 7 + 1 = 8.
  const Case cases[] = {
      {EditLandTool::Raise, {10, 10}, {10, 10}, 10, 11, 10, 11, {}, 1, {10, 10}},
      {EditLandTool::Lower, {10, 10}, {10, 10}, 10, 11, 10, 11, {}, -1, {10, 10}},
      {EditLandTool::Level, {5, 5}, {3, 7}, 3, 6, 5, 8, {6, 5}, 0, {6, 5}},
      {EditLandTool::Level, {3, 7}, {5, 5}, 3, 6, 5, 8, {3, 8}, 0, {3, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tool));
    // At height 3, and for a level 3 + (x + y) % 2, which shows whose height it took.
    const bool level = c.tool == EditLandTool::Level;
    // The chequered heights tell neighbouring corners apart. At (6, 5) the sum is odd and the
    // height 4, at (5, 5) it is 3, so a level that started from the wrong corner would show.
    for (int y = 0; y < 33; ++y)
      for (int x = 0; x < 33; ++x)
        world->worldData.heightMap[static_cast<size_t>(y) * 33 + x] = 3 + (level ? (x + y) % 2 : 0);
    int hi, lo;
    float avg;
    // The heights were written straight into the array, so the world is told to take them up; the
    // three results are needed only for the call.
    world->ResetHeightmap(hi, lo, avg);
    // Copied after the reset, so that the comparison sees the edit alone.
    const std::vector<int> before = world->worldData.heightMap;
    // Read before the gesture, which may overwrite the very vertex it comes from.
    const int levelHeight = Height(c.heightFrom.x, c.heightFrom.y);
    editor->landTool.SetValue(c.tool);
    editor->clips.clear();
    Gesture(EditorTool::EditLand, c.press, c.release);
    // The edit only queues its orders; this carries them out now instead of over the coming
    // frames.
    world->ApplyTerraformOrders();
    EXPECT_EQ(editor->startTile, c.start);
    for (int y = 0; y < 33; ++y)
      for (int x = 0; x < 33; ++x) {
        const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        const int was = before[static_cast<size_t>(y) * 33 + x];
        // Around a level the slopes are mended; elsewhere nothing moves.
        const int expected = !inside ? was : c.tool == EditLandTool::Level ? levelHeight : was + c.step;
        // Outside a level the mended slopes may have any height, so those vertices are left out. A
        // raise or lower must leave everything outside untouched.
        if (inside || c.tool != EditLandTool::Level) {
          ASSERT_EQ(Height(x, y), expected) << x << ", " << y;
        }
      }
    ASSERT_EQ(editor->clips.size(), 1u);
    EXPECT_EQ(editor->clips[0].first, "land");
    // The pitch varies by an eighth either side of 1, so a range is checked and not a value.
    EXPECT_GE(editor->clips[0].second, 0.875f);
    EXPECT_LE(editor->clips[0].second, 1.125f);
    EXPECT_TRUE(editor->hasTerrainUndoStack.Value());
    // Empties the stack, so the flag in the next case can come from that case's own edit alone.
    editor->ResetTerrainUndoStack();
  }
}

// An edit changes the grid later, through queued orders, so an undo has to deal with the orders as
// well as the heights. If it put back only the heights, the queue would raise the land again a few
// frames afterwards.
TEST_F(EditorTest, UndoRestoresTheGridBeforeTheEditWithOrdersPending) {
  const std::vector<int> first = world->worldData.heightMap;
  editor->landTool.SetValue(EditLandTool::Raise);
  // Undone in the same frame: the edit's orders are still queued.
  Gesture(EditorTool::EditLand, {8, 8}, {9, 9});
  // Makes sure that orders really are waiting; with an empty queue the test would prove nothing.
  ASSERT_FALSE(world->terraformQueue.empty());
  editor->RestoreState();
  // Leaves time for a forgotten order to land before the grids are compared.
  Frames(30);
  EXPECT_EQ(world->worldData.heightMap, first) << "no late order lands after the undo";
  EXPECT_FALSE(editor->hasTerrainUndoStack.Value());

  // Two edits back to back, two undos: the first grid.
  Gesture(EditorTool::EditLand, {8, 8}, {9, 9});
  // Starts while the first edit's orders are still queued, so the state kept for each edit must
  // hold up with work pending.
  Gesture(EditorTool::EditLand, {12, 12}, {12, 12});
  editor->RestoreState();
  editor->RestoreState();
  Frames(30);
  EXPECT_EQ(world->worldData.heightMap, first);
  editor->RestoreState();  // an empty stack only refreshes its flag
  EXPECT_FALSE(editor->hasTerrainUndoStack.Value());
}

// An even side has no middle tile, so the half of the tile under the pointer decides. A side of 2
// at a quarter left of tile 10's middle starts at 9 and covers 9 and 10; a quarter to the right it
// starts at 10 and covers 10 and 11. A side of 1 stays on tile 10 either way.
TEST_F(EditorTest, FootprintsStartHalfTheSizeBackOnTheNearerSide) {
  struct Case {
    LandmarkType landmark;
    Direction facing;
    float shift;  // of a tile from the middle of tile 10
    int fx;
    Vector2Int size;
  };
  // The capitol is 2 x 1, the ship 2 x 2; turned, 1 x 2.
  const Case cases[] = {
      {LandmarkType::CargoShip, Direction::North, -0.25f, 9, {2, 2}},
      {LandmarkType::CargoShip, Direction::North, 0.25f, 10, {2, 2}},
      {LandmarkType::CapitolBuilding, Direction::North, 0.25f, 10, {2, 1}},
      {LandmarkType::CapitolBuilding, Direction::East, -0.25f, 10, {1, 2}},
      {LandmarkType::CapitolBuilding, Direction::West, 0.25f, 10, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    editor->tool.SetValue(EditorTool::BuildLandmark);
    editor->landmarkType.SetValue(c.landmark);
    editor->orientation.SetValue(c.facing);
    // Activate works out buildingDimensions, with the sides swapped for East and West, and
    // FootprintTile below needs them.
    editor->Activate(OverTile({10, 10}, c.shift), Vector3::up());
    EXPECT_EQ(editor->buildingDimensions, c.size);
    EXPECT_EQ(editor->FootprintTile(OverTile({10, 10}, c.shift), editor->buildingDimensions).x, c.fx);
    // Ends the gesture without placing anything, so the next case finds the ground free.
    editor->Deactivate(false, Vector3::zero(), Vector3::zero(), false);
  }
  // An odd side of 3 starts one back either way.
  for (float shift : {-0.25f, 0.25f}) EXPECT_EQ(editor->FootprintTile(OverTile({10, 10}, shift), {3, 1}).x, 9);
  // A defense never turns.
  editor->tool.SetValue(EditorTool::BuildObstacle);
  editor->obstacleType.SetValue(DisasterType::Meteor);
  editor->orientation.SetValue(Direction::East);
  editor->Activate(OverTile({10, 10}), Vector3::up());
  EXPECT_EQ(editor->buildingDimensions, Vector2Int(2, 2));
  EXPECT_TRUE(editor->isActive.Value());
  const Vector3 centre = highlight->transform().position();
  // The projector hangs above the world, so following the footprint may change x and z but not its
  // height.
  EXPECT_FLOAT_EQ(centre.y, 30.0f) << "the highlight keeps its height";
  // Its footprint (tiles 9..10 or 10..11) is centred on a tile edge.
  EXPECT_NEAR(std::fmod(centre.x, 2.0f), 0.0f, 1e-4f);
}

// Tries the conditions in turn on one editor: no tool, a defense type without a template, then one
// that has a template. The fixture registers templates for Lightning and Meteor only, so Tornado
// finds none.
TEST_F(EditorTest, ActivateNeedsAToolAndADefenseWithATemplate) {
  editor->Activate(OverTile({10, 10}), Vector3::up());
  EXPECT_FALSE(editor->isActive.Value()) << "no tool";
  editor->tool.SetValue(EditorTool::BuildObstacle);
  editor->obstacleType.SetValue(DisasterType::Tornado);
  editor->Activate(OverTile({10, 10}), Vector3::up());
  EXPECT_FALSE(editor->isActive.Value()) << "no tornado defense";
  editor->obstacleType.SetValue(DisasterType::Meteor);
  // A zero point with a zero normal does not keep the gesture from opening.
  editor->Activate(Vector3::zero(), Vector3::zero());
  EXPECT_TRUE(editor->isActive.Value()) << "at its own place";
}

// Placements are kept oldest first, and an undo takes from the back. A defense that has left the
// registry leaves the list too, so the undo reaches the newest one still standing.
TEST_F(EditorTest, DefenseUndoTakesTheNewestStandingOne) {
  editor->obstacleType.SetValue(DisasterType::Lightning);
  // A lightning rod goes on a roof, so the tiles of the gestures below need finished buildings
  // first.
  Roof({6, 6});
  Roof({12, 12});
  Roof({18, 18});
  player->clips.clear();
  Gesture(EditorTool::BuildObstacle, {6, 6}, {6, 6});
  Gesture(EditorTool::BuildObstacle, {12, 12}, {12, 12});
  Gesture(EditorTool::BuildObstacle, {20, 20}, {20, 20});  // no roof: nothing placed
  ASSERT_EQ(editor->undoObstacleStack.size(), 2u);
  EXPECT_EQ(player->clips.size(), 3u) << "the spawn clip plays, placed or not";
  for (const auto& clip : player->clips) EXPECT_EQ(clip, std::make_pair(std::string("spawn"), 0.5f));

  // A disaster destroys the newest: the registry's removal drops it.
  IObstacle* newest = editor->undoObstacleStack.back().Get();
  // Both pointers are taken now, because the removal and the undo drop the entries they come from.
  IObstacle* older = editor->undoObstacleStack.front().Get();
  obstacles->Remove(*newest);
  EXPECT_EQ(editor->undoObstacleStack.size(), 1u);
  editor->UndoObstacle();
  EXPECT_TRUE(obstacles->GetObstacles(DisasterType::Lightning).empty()) << "the older rod is undone";
  // The destruction is requested and not yet carried out, so the rod can still be asked about it
  // here. The cast goes across from the obstacle interface to the component that implements it.
  EXPECT_TRUE(dynamic_cast<Component*>(older)->gameObject()->isDestroyRequested());
  EXPECT_FALSE(editor->hasObstacleUndoStack.Value());
}

// A destroyed object may still have its entry on the list. The undo has to pass over such an entry
// and go on to the one before, or the player's press would seem to do nothing.
TEST_F(EditorTest, AnEntryGoneWithoutAnnouncementIsSkipped) {
  editor->obstacleType.SetValue(DisasterType::Meteor);
  Gesture(EditorTool::BuildObstacle, {6, 6}, {6, 6});
  Gesture(EditorTool::BuildObstacle, {16, 16}, {16, 16});
  ASSERT_EQ(editor->undoObstacleStack.size(), 2u);
  Frames(3);
  // The newest goes at the end of this frame, unannounced (as in a reset).
  GameObject* gone = dynamic_cast<Component*>(editor->undoObstacleStack.back().Get())->gameObject();
  IObstacle* kept = editor->undoObstacleStack.front().Get();
  // Destroys the object directly and not through the registry, so no removal is announced and the
  // entry stays on the list.
  Object::Destroy(gone);
  editor->UndoObstacle();
  // One undo clears both entries: the dead one it skips and the standing one it takes back.
  EXPECT_TRUE(editor->undoObstacleStack.empty());
  EXPECT_TRUE(dynamic_cast<Component*>(kept)->gameObject()->isDestroyRequested()) << "the one before is undone";

  // A city reset with scene buildings takes the defenses and landmarks off
  // the lists through their removals.
  Gesture(EditorTool::BuildObstacle, {6, 6}, {6, 6});
  editor->landmarkType.SetValue(LandmarkType::CapitolBuilding);
  Gesture(EditorTool::BuildLandmark, {20, 20}, {20, 20});
  ASSERT_EQ(editor->undoLandmarkStack.size(), 1u);
  editor->ResetCity(true);
  EXPECT_TRUE(editor->undoObstacleStack.empty());
  EXPECT_TRUE(editor->undoLandmarkStack.empty());
  // With both lists empty the undos have nothing to act on; the log is searched afterwards for
  // errors they might have caused.
  editor->UndoObstacle();
  editor->UndoLandmark();
  // The test world keeps no splat map for a reset to go back to.
  for (const LogCapture::Entry& e : log->entries())
    if (e.level == LogLevel::Error && e.message != "Attempting to reset uncached splat map") ADD_FAILURE() << e.message;
}

// A landmark that is still teleporting in holds its footprint as a restricted area, since nothing
// stands there yet to block the tiles. The area must go when the landmark lands, or the place
// would stay closed for good.
TEST_F(EditorTest, ALandmarkOverATeleportingShipWaitsForItsLanding) {
  editor->landmarkType.SetValue(LandmarkType::CargoShip);
  Gesture(EditorTool::BuildLandmark, {10, 10}, {10, 10});
  ASSERT_EQ(editor->undoLandmarkStack.size(), 1u);
  ASSERT_EQ(editor->restrictedAreas.size(), 1u);
  editor->landmarkType.SetValue(LandmarkType::CapitolBuilding);
  // The capitol's footprint at the same spot, which overlaps the ship's.
  const MapTile f = editor->FootprintTile(OverTile({10, 10}), {2, 1});
  editor->tool.SetValue(EditorTool::BuildLandmark);
  editor->Activate(OverTile({10, 10}), Vector3::up());
  EXPECT_FALSE(editor->IsValidLocation(f)) << "refused while the ship teleports in";
  editor->Deactivate(false, Vector3::zero(), Vector3::zero(), false);
  // Runs just past the teleport delay, so the landing has taken place.
  Run(recorder->service->teleportInDelay + 0.1f);
  EXPECT_TRUE(editor->restrictedAreas.empty());
  // The ship moves about and never takes its tiles: the place is free again.
  editor->Activate(OverTile({10, 10}), Vector3::up());
  EXPECT_TRUE(editor->IsValidLocation(f));
  editor->Deactivate(true, Vector3::zero(), Vector3::zero(), true);
  // The ship and the capitol are both on the list, so the second placement went through.
  EXPECT_EQ(editor->undoLandmarkStack.size(), 2u);
}

// The defense level, the growth setting and the placed defense must all arrive in a single save
// request. Spread over several, they could leave the slot half updated.
TEST_F(EditorTest, SaveAsksForTheSandboxSlotInOneBatch) {
  buildings->defenseLevel.SetValue(3);
  generator->growCity.SetValue(true);
  editor->obstacleType.SetValue(DisasterType::Meteor);
  Gesture(EditorTool::BuildObstacle, {6, 6}, {6, 6});
  auto* popup = GameObject::Create("Popup")->AddComponent<PopupNotificationView>();
  editor->popupNotificationView = popup;
  editor->Save();
  // Asserted before the entry is read, since an empty list has no element 0.
  ASSERT_EQ(level->saves.size(), 1u);
  const HandSetLevel::Saved& s = level->saves[0];
  EXPECT_EQ(s.city, -2);
  EXPECT_EQ(s.level, 0);
  // 31 is 1 + 2 + 4 + 8 + 16: the five lowest flags are set together in the one request.
  EXPECT_EQ(static_cast<int>(s.flags), 31);
  ASSERT_TRUE(s.supplementary.has_value());
  EXPECT_EQ(s.supplementary->defenseLevel, 3);
  EXPECT_TRUE(s.supplementary->growCity);
  ASSERT_TRUE(s.supplementary->obstaclePacket.has_value());
  EXPECT_EQ(s.supplementary->obstaclePacket->size(), 1u);
  EXPECT_FALSE(s.supplementary->landmarkPacket.has_value()) << "no landmarks: no list";
  EXPECT_EQ(s.supplementary->environmentalConditions, EnvironmentalConditions::None);
}

// The orientation goes round, so West is followed by North. The rest of the test follows the core,
// the tile around which the city grows.
TEST_F(EditorTest, RotateRegenerateCityAndTheCore) {
  editor->orientation.SetValue(Direction::West);
  editor->Rotate();
  EXPECT_EQ(editor->orientation.Value(), Direction::North);
  // Moved off the middle first, so the 16, 16 expected below has to come from RegenerateCity; it
  // is the centre vertex of a grid numbered 0 to 32.
  editor->core = Vector2(0, 0);
  editor->RegenerateCity();
  EXPECT_EQ(editor->core, Vector2(16, 16));
  EXPECT_EQ(generator->core, Vector2(16, 16)) << "the city grows around it";
  EXPECT_GT(buildings->BuildingCount(), 0);
  // The Generate tool moves the core.
  Gesture(EditorTool::Generate, {7, 9}, {8, 11});
  // The core ends up on the tile where the gesture let go, (8, 11), and not on the pressed one,
  // (7, 9).
  EXPECT_EQ(editor->core, Vector2(8, 11));
}

// The brush scales its boxes by the radius, opens the one that matches the water tool and adds to
// its strength for as long as the gesture lasts.
TEST_F(EditorTest, TheBrushPoursHarderTheLongerItRuns) {
  Frame();
  // The fixture's boxes are 1 wide and the radius is 4. Multiplying again on a later start would
  // give 16.
  EXPECT_FLOAT_EQ(brush->addFluid->size.x, 4.0f) << "boxes times the radius, once";
  editor->fluidTool.SetValue(EditFluidTool::Add);
  editor->tool.SetValue(EditorTool::EditFluid);
  editor->Activate(OverTile({10, 10}), Vector3::up());
  EXPECT_EQ(brush->state, FluidModifierTool::State::Add);
  EXPECT_TRUE(brush->addFluid->enabled());
  EXPECT_FALSE(brush->removeFluid->enabled());
  // A known starting strength, so the growth can be read off as a difference.
  brush->addFluid->strength = 2.0f;
  // One second of frames at the physics step's length.
  const float step = Time::fixedDeltaTime();
  // Rounded to the nearest whole number: a step such as 0.02 has no exact float, and cutting off
  // 49.999 would lose a frame.
  Frames(static_cast<int>(std::lround(1.0f / step)), step);
  EXPECT_NEAR(brush->addFluid->strength, 3.0f, 1e-3f) << "start + 1 after a second at rate 1";
  // A new water tool switches the brush off at once.
  editor->fluidTool.SetValue(EditFluidTool::Remove);
  EXPECT_EQ(brush->state, FluidModifierTool::State::Disabled);
  EXPECT_FALSE(brush->addFluid->enabled());
  editor->Deactivate(true, Vector3::zero(), Vector3::zero(), true);
}

// EditModeDrivers hands the play field to one of two touch drivers as the edit mode changes. If
// the mode ends in the middle of a gesture, the release never reaches the editor's driver, so
// switching that driver off has to end the gesture.
TEST_F(EditorTest, AnEditModeChangeMidGestureEndsIt) {
  GameObject* play = GameObject::Create("Drivers");
  auto* drivers = play->AddComponent<EditModeDrivers>();
  drivers->gameState = level;
  drivers->editDrivers.emplace_back(editorTouch);
  drivers->playDrivers.emplace_back(touch);
  // The component was enabled before its lists were filled. Switching it off and on runs its start
  // again, now with the drivers in place.
  drivers->SetEnabled(false);
  drivers->SetEnabled(true);
  EXPECT_FALSE(editorTouch->enabled());
  EXPECT_TRUE(touch->enabled());
  level->SetEditMode(true);
  EXPECT_TRUE(editorTouch->enabled());
  EXPECT_FALSE(touch->enabled()) << "never both";

  // Chosen beforehand so that the None expected after leaving the mode is a real change; the wind
  // camera likewise begins as Active.
  player->disasterType.SetValue(DisasterType::Tornado);
  editor->tool.SetValue(EditorTool::EditLand);
  editorTouch->OnPress(At(Vector2(0.5f, 0.5f)));
  ASSERT_TRUE(editor->isActive.Value());
  level->SetEditMode(false);
  EXPECT_EQ(editor->tool.Value(), EditorTool::None);
  EXPECT_FALSE(editor->isActive.Value()) << "the driver ends the gesture";
  EXPECT_EQ(player->disasterType.Value(), DisasterType::None);
  EXPECT_EQ(windCamera->state, IWindControlCamera::State::Disabled);
  EXPECT_FALSE(editorTouch->enabled());
}

// Calls the driver's press, move and release directly, and goes through the outcomes of a drag:
// orbiting, editing, calling off over the drop area and calling off through a change of tool.
TEST_F(EditorTest, TheMouseEditsOrbitsAndCallsOffOverTheDropArea) {
  editor->landTool.SetValue(EditLandTool::Raise);
  // With no tool a drag orbits the camera.
  const Quaternion before = rig->transform().rotation();
  // The test bypasses the input handler's own events, so the entry of the held pointer is put in
  // by hand and taken out before the release.
  handler->inputs[-1] = Vector2(0.5f, 0.5f);
  editorTouch->OnPress(At(Vector2(0.5f, 0.5f)));
  editorTouch->OnMove({Vector2(0.6f, 0.5f), Vector2(0.5f, 0.5f), InputType::Mouse});
  EXPECT_GT(Quaternion::Angle(before, rig->transform().rotation()), 0.1f);
  handler->inputs.erase(-1);
  editorTouch->OnRelease(At(Vector2(0.6f, 0.5f)));

  // A drag with the land tool raises land where it lets go.
  editor->tool.SetValue(EditorTool::EditLand);
  const std::vector<int> flat = world->worldData.heightMap;
  editorTouch->OnPress(At(Vector2(0.5f, 0.5f)));
  ASSERT_TRUE(editor->isActive.Value());
  editorTouch->OnMove({Vector2(0.52f, 0.5f), Vector2(0.5f, 0.5f), InputType::Mouse});
  editorTouch->OnRelease(At(Vector2(0.52f, 0.5f)));
  world->ApplyTerraformOrders();
  // Which tiles are hit depends on the camera, so the check asks only that something changed.
  EXPECT_NE(world->worldData.heightMap, flat);
  EXPECT_TRUE(editor->hasTerrainUndoStack.Value());

  // Released over the drop area: called off with the cancel sound.
  player->clips.clear();
  const std::vector<int> raised = world->worldData.heightMap;
  editorTouch->OnPress(At(Vector2(0.5f, 0.5f)));
  // The drag goes down to 0.05 of the screen height, into the drop area.
  editorTouch->OnMove({Vector2(0.5f, 0.05f), Vector2(0.5f, 0.5f), InputType::Mouse});
  editorTouch->OnRelease(At(Vector2(0.5f, 0.05f)));
  // Carries out whatever is queued, so an edit that was not really called off would show in the
  // comparison.
  world->ApplyTerraformOrders();
  EXPECT_EQ(world->worldData.heightMap, raised);
  ASSERT_EQ(player->clips.size(), 1u);
  EXPECT_EQ(player->clips[0].first, "cancel");

  // A change of tool mid-gesture calls it off quietly.
  editorTouch->OnPress(At(Vector2(0.5f, 0.5f)));
  ASSERT_TRUE(editor->isActive.Value());
  editor->tool.SetValue(EditorTool::Generate);
  EXPECT_FALSE(editor->isActive.Value());
  // Still the one clip from before: calling off by a change of tool plays no cancel sound.
  EXPECT_EQ(player->clips.size(), 1u);
}

// Validate reports a problem under the type and field name, so whoever set up the scene can find
// the slot. The controller here has no references at all, and one value out of range.
TEST_F(EditorTest, MissingReferencesAndBadTuningNameTheField) {
  auto* bare = GameObject::Create("Bare")->AddComponent<EditorController>();
  bare->editLandClipVolume = 1.5f;
  bare->Validate();
  for (const char* field : {"EditorController.gameState", "EditorController.world", "EditorController.fluidManager",
                            "EditorController.fluidModifierTool", "EditorController.playerController",
                            "EditorController.obstacleManager", "EditorController.editLandClipVolume"})
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, field)) << field;
  auto* tool = GameObject::Create("Bare Brush")->AddComponent<FluidModifierTool>();
  // Both values are outside what the brush accepts: a radius of zero and a negative rate. Each
  // must be reported by itself, so Validate may not stop at the first.
  tool->radius = 0.0f;
  tool->accelerationRate = -1.0f;
  tool->Validate();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "FluidModifierTool.radius"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "FluidModifierTool.accelerationRate"));
  // The errors were expected, so they are removed before the test ends.
  log->Clear();
}
