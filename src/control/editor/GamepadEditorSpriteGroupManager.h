#pragma once
// The glyphs of the editor's tool palette: the chosen tool shows the D-pad
// left (back to None), or the D-pad right while no tool is chosen (the last
// one again); the tools numbered one below and one above show the D-pad up
// and down. The neighbours go by tool number, not by palette order.
#include "engine/core/Component.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "foundation/rules/NeighbourEnumerations.h"

class EditorController;
class EditorGamepadInputManager;
class GamepadSpriteView;

class GamepadEditorSpriteGroupManager : public Component {
 public:
  Handle<EditorController> editorController;
  Handle<EditorGamepadInputManager> editorGamepadInputManager;
  AuthoredDictionary<EditorTool, Handle<GamepadSpriteView>> spriteViews;

  void Refresh();

  static void DescribeType(Reflect::TypeBuilder<GamepadEditorSpriteGroupManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Handle<EditorController> heard_;
  EventToken token_ = 0;
};
