#pragma once
// The sandbox editor's gamepad driver: the left stick moves the editing
// cursor, the right stick and the triggers turn the camera (both through
// the play driver's aiming and camera operations), and the buttons choose
// tools on the palette, options in its groups and the editor's actions.
// Water flows only while action 1 is held: the cursor alone adds none.
// Enabled only while the sandbox edits (the play driver only while it
// plays), since both switch the mode and turn the camera.
#include "engine/core/Component.h"
#include "engine/input/Gamepad.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"

class EditorController;
class EditorToggleGroup;
class EditorToggleValue;
class EditorOptionGroup;
class PlayerGamepadInputManager;

class EditorGamepadInputManager : public Component {
 public:
  Handle<EditorController> editorController;
  Handle<EditorToggleGroup> editorToggleGroup;
  Handle<PlayerGamepadInputManager> playerGamepadInputManager;
  Handle<EditorToggleValue> lastSelectedEditorToggle;  // the palette toggle last chosen with the D-pad

  // Some control held and a tool chosen.
  bool IsActive() const;
  // Shows the editing cursor at the editor's position (the water brush stays off).
  void Activate();
  void OnInputControlPressed(GamepadControl control, bool isPressed);
  void OnInputTypeChanged(InputType types);
  void OnToolChanged(EditorTool tool);
  void OnObstacleTypeChanged(DisasterType type);
  void OnLandmarkTypeChanged(LandmarkType type);

  static void DescribeType(Reflect::TypeBuilder<EditorGamepadInputManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  EditorTool Tool() const;
  bool IgnoreObstacles() const;
  bool Blocked(GamepadControl control) const;
  void StepDefense(int step);
  // The first active option group of the tool's kind in the scene.
  EditorOptionGroup* OptionGroup() const;
  void StepPalette(int increment);
  void Cancel();

  struct Heard {
    Handle<EditorController> editor;
    Handle<PlayerGamepadInputManager> pad;
    EventToken tool = 0, obstacle = 0, landmark = 0, pressed = 0;
    bool input = false;
  } heard_;
};
