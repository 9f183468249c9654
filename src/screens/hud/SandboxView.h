#pragma once
// The sandbox editor's panels on the HUD: one panel per editing tool, the
// undo buttons of the tool that has them (usable while its history holds
// something), and the save button beside the settings while no tool is
// chosen.
#include <vector>

#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/NeighbourEnumerations.h"

class Button;

class SandboxView : public BindableBehaviour {
 public:
  Handle<Button> terrainUndoButton;
  Handle<Button> obstacleUndoButton;
  Handle<Button> landmarkUndoButton;
  Handle<Button> landmarkRotateButton;
  Handle<GameObject> saveButton;
  Handle<GameObject> landPanel;
  Handle<GameObject> fluidPanel;
  Handle<GameObject> obstaclePanel;
  Handle<GameObject> landmarkPanel;
  Handle<GameObject> settingsPanel;
  std::vector<Handle<GameObject>> coreControls;
  ObservableEditorTool tool{EditorTool::None};
  Bool canUndoTerrain{false};
  Bool canUndoObstacle{false};
  Bool canUndoLandmark{false};

  static void DescribeType(Reflect::TypeBuilder<SandboxView>& t);

 protected:
  void OnValidate() override;

 private:
  void OnToolChanged(EditorTool value);
  void OnCanUndoTerrainChanged(bool value);
  void OnCanUndoObstacleChanged(bool value);
  void OnCanUndoLandmarkChanged(bool value);
};
