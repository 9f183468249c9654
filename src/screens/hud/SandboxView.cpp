/*
 * Turns the chosen editing tool and three undo flags into what the sandbox HUD shows.
 * OnToolChanged hides the parts that belong to tools and then activates those of the new one, so
 * the result does not depend on which tool came before. The undo handlers change whether a button
 * can be pressed, not whether it is visible, so a button that was hidden while its flag changed
 * comes back in the right state.
 */
#include "screens/hud/SandboxView.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"

namespace {
// A null handle is skipped, so one part left out of the scene does not stop the rest of a tool
// change.
void SandboxViewShow(const Handle<GameObject>& object, bool value) {
  if (GameObject* g = object.Get()) g->SetActive(value);
}
// Works on the button's game object, which takes the whole button off the screen; SetInteractable
// would leave it visible.
void SandboxViewShow(const Handle<Button>& button, bool value) {
  if (Button* b = button.Get()) b->gameObject()->SetActive(value);
}
}  // namespace

void SandboxView::OnToolChanged(EditorTool value) {
  // Decided in one line for both directions, so the switch below has no entry for the save button.
  SandboxViewShow(saveButton, value == EditorTool::None);
  for (const Handle<Button>* b : {&terrainUndoButton, &obstacleUndoButton, &landmarkUndoButton, &landmarkRotateButton})
    SandboxViewShow(*b, false);
  for (const Handle<GameObject>* panel : {&landPanel, &fluidPanel, &obstaclePanel, &landmarkPanel, &settingsPanel})
    SandboxViewShow(*panel, false);
  for (const Handle<GameObject>& control : coreControls) SandboxViewShow(control, false);
  // The cases only turn parts on and rely on the hiding above. Going from EditLand to
  // BuildLandmark, the land panel and terrain undo are already off when the landmark panel, its
  // undo and its rotate button come on.
  switch (value) {
    case EditorTool::None: SandboxViewShow(settingsPanel, true); break;
    case EditorTool::Generate:
      for (const Handle<GameObject>& control : coreControls) SandboxViewShow(control, true);
      break;
    case EditorTool::EditLand:
      SandboxViewShow(terrainUndoButton, true);
      SandboxViewShow(landPanel, true);
      break;
    case EditorTool::EditFluid: SandboxViewShow(fluidPanel, true); break;
    case EditorTool::BuildObstacle:
      SandboxViewShow(obstacleUndoButton, true);
      SandboxViewShow(obstaclePanel, true);
      break;
    case EditorTool::BuildLandmark:
      SandboxViewShow(landmarkUndoButton, true);
      SandboxViewShow(landmarkRotateButton, true);
      SandboxViewShow(landmarkPanel, true);
      break;
  }
}

void SandboxView::OnCanUndoTerrainChanged(bool value) {
  if (terrainUndoButton) terrainUndoButton->SetInteractable(value);
}
void SandboxView::OnCanUndoObstacleChanged(bool value) {
  if (obstacleUndoButton) obstacleUndoButton->SetInteractable(value);
}
void SandboxView::OnCanUndoLandmarkChanged(bool value) {
  if (landmarkUndoButton) landmarkUndoButton->SetInteractable(value);
}

// Logs an error for each missing reference in the table and goes on, so one pass names them all.
// The undo and rotate buttons and coreControls are not in the table; the code above skips them
// when null.
void SandboxView::OnValidate() {
  BindableBehaviour::OnValidate();
  const std::string where = DataPlace(*this);
  const struct {
    bool present;
    const char* field;
  } required[] = {
      {static_cast<bool>(saveButton), "saveButton"},       {static_cast<bool>(settingsPanel), "settingsPanel"},
      {static_cast<bool>(landPanel), "landPanel"},         {static_cast<bool>(fluidPanel), "fluidPanel"},
      {static_cast<bool>(obstaclePanel), "obstaclePanel"}, {static_cast<bool>(landmarkPanel), "landmarkPanel"}};
  for (const auto& r : required)
    if (!r.present) Log::Error("{0}: SandboxView.{1} is missing", where, r.field);
}

// The change handlers are not called directly in this class; they are reached through the names
// registered here, so a renamed handler needs its string changed too.
void SandboxView::DescribeType(Reflect::TypeBuilder<SandboxView>& t) {
  t.Base<BindableBehaviour>();
  t.Field("terrainUndoButton", &SandboxView::terrainUndoButton);
  t.Field("obstacleUndoButton", &SandboxView::obstacleUndoButton);
  t.Field("landmarkUndoButton", &SandboxView::landmarkUndoButton);
  t.Field("landmarkRotateButton", &SandboxView::landmarkRotateButton);
  t.Field("saveButton", &SandboxView::saveButton);
  t.Field("landPanel", &SandboxView::landPanel);
  t.Field("fluidPanel", &SandboxView::fluidPanel);
  t.Field("obstaclePanel", &SandboxView::obstaclePanel);
  t.Field("landmarkPanel", &SandboxView::landmarkPanel);
  t.Field("settingsPanel", &SandboxView::settingsPanel);
  t.Field("coreControls", &SandboxView::coreControls);
  t.Field("tool", &SandboxView::tool);
  t.Field("canUndoTerrain", &SandboxView::canUndoTerrain);
  t.Field("canUndoObstacle", &SandboxView::canUndoObstacle);
  t.Field("canUndoLandmark", &SandboxView::canUndoLandmark);
  t.Method("OnToolChanged", &SandboxView::OnToolChanged, Reflect::Access::Private);
  t.Method("OnCanUndoTerrainChanged", &SandboxView::OnCanUndoTerrainChanged, Reflect::Access::Private);
  t.Method("OnCanUndoObstacleChanged", &SandboxView::OnCanUndoObstacleChanged, Reflect::Access::Private);
  t.Method("OnCanUndoLandmarkChanged", &SandboxView::OnCanUndoLandmarkChanged, Reflect::Access::Private);
}

REGISTER_TYPE(SandboxView)
