#pragma once
// Puts a menu's UI selection on a sensible widget whenever a gamepad
// becomes an input (hot-plug too): the one it remembered, else its default,
// one frame later. While a gamepad stays attached it remembers each valid
// selection below its object, and re-selects when the selection turns
// invalid (hidden, or covered by a popup when `validateSortOrder`). With
// `rememberSelection` the name of the widget is kept across scene loads
// under "{scene}+{object}" and found again by name in the loaded scenes.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/events/SingletonBehaviour.h"
#include "foundation/rules/NeighbourEnumerations.h"

class Scene;

// The names remembered across scene loads, for the run of the game.
class MenuSelectionMemory : public SingletonBehaviour<MenuSelectionMemory> {
 public:
  std::map<std::string, std::string> lastSelectedNodes;

  static std::map<std::string, std::string>& Nodes() { return This()->lastSelectedNodes; }
  static void DescribeType(Reflect::TypeBuilder<MenuSelectionMemory>& t);
};

class GamepadMenuSelection : public Component {
 public:
  Handle<GameObject> defaultNode;
  bool validateSortOrder = false;
  bool rememberSelection = false;
  Handle<GameObject> localLastSelectedNode;

  std::string GetKey(const Scene& scene) const;
  // The remembered widget, else the default; false when there is neither.
  bool TryGetSelectedNode(GameObject*& node) const;
  // There, active in the hierarchy and (when asked) topmost under its position.
  bool IsValid(const GameObject* node) const;
  void OnInputTypeChanged(InputType types);
  // As a change to the current input kinds.
  void Reapply();

  static void DescribeType(Reflect::TypeBuilder<GamepadMenuSelection>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine SelectNodeSequence(Handle<GameObject> node);
  bool Remember(GameObject* current);
};
