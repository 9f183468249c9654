/*
 * Works out which D-pad glyph each tool's view shows and redraws them all whenever the editor's
 * tool changes. Everything is measured from one reference tool: the chosen one or, with none
 * chosen, the tool of the toggle last selected by gamepad.
 */
#include "control/editor/GamepadEditorSpriteGroupManager.h"

#include "control/editor/EditorController.h"
#include "control/editor/EditorGamepadInputManager.h"
#include "control/editor/EditorToggleGroup.h"
#include "control/input/GamepadSpriteView.h"
#include "engine/reflect/TypeBuilder.h"

void GamepadEditorSpriteGroupManager::Refresh() {
  const EditorController* e = editorController.Get();
  const EditorTool tool = e ? e->tool.Value() : EditorTool::None;
  // `tool` and `current` are kept apart: `current` places the glyphs, `tool` alone decides between
  // left and right. If no toggle was selected before, `current` stays None.
  EditorTool current = tool;
  if (current == EditorTool::None)
    if (const EditorGamepadInputManager* pad = editorGamepadInputManager.Get())
      if (const EditorToggleValue* last = pad->lastSelectedEditorToggle.Get()) current = last->tool;
  const bool toolActive = tool != EditorTool::None;
  const int n = static_cast<int>(current);
  for (const auto& [t, handle] : spriteViews.entries) {
    GamepadSpriteView* view = handle.Get();
    if (!view) continue;
    // Views that are neither the reference nor its neighbour are reset to None, which clears
    // glyphs from the previous tool. With reference number 3, tool 2 gets up, tool 4 gets down and
    // tool 5 gets none. The numbers don't wrap at the ends.
    GamepadControl control = GamepadControl::None;
    if (t == current)
      control = toolActive ? GamepadControl::DPadLeft : GamepadControl::DPadRight;
    else if (static_cast<int>(t) == n - 1)
      control = GamepadControl::DPadUp;
    else if (static_cast<int>(t) == n + 1)
      control = GamepadControl::DPadDown;
    view->inputControlType = control;
    view->Refresh();
  }
}

void GamepadEditorSpriteGroupManager::OnEnable() {
  if (EditorController* e = editorController.Get()) {
    token_ = e->tool.OnValueChanged.Add([this](const EditorTool&) { Refresh(); });
    heard_ = e;
  }
  // Needed because tool changes are not heard while disabled.
  Refresh();
}

void GamepadEditorSpriteGroupManager::OnDisable() {
  if (EditorController* e = heard_.Get()) e->tool.OnValueChanged.Remove(token_);
  heard_ = nullptr;
}

void GamepadEditorSpriteGroupManager::DescribeType(Reflect::TypeBuilder<GamepadEditorSpriteGroupManager>& t) {
  t.Base<Component>();
  t.Field("editorController", &GamepadEditorSpriteGroupManager::editorController);
  t.Field("editorGamepadInputManager", &GamepadEditorSpriteGroupManager::editorGamepadInputManager);
  t.Field("spriteViews", &GamepadEditorSpriteGroupManager::spriteViews);
}

REGISTER_TYPE(GamepadEditorSpriteGroupManager)
