#pragma once
// The sandbox editor's tool palette: one toggle per tool, each with an
// EditorToggleValue. Its `editorTool` is bound both ways with the editor's
// tool: the toggles the player switches are read back once, at the end of
// the frame; a tool chosen elsewhere (gamepad, keys) lights its toggle, or
// none for None.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/rules/NeighbourEnumerations.h"

class Toggle;
class ToggleGroup;

class EditorToggleValue : public Component {
 public:
  Handle<::Toggle> toggle;  // the toggle on the same object
  EditorTool tool = EditorTool::None;

  // Its own object's active flag.
  bool Enabled() const;
  void SetEnabled(bool value);
  bool Interactable() const;
  void SetInteractable(bool value);
  bool IsOn() const;
  void SetIsOn(bool value);

  static void DescribeType(Reflect::TypeBuilder<EditorToggleValue>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
};

class EditorToggleGroup : public BindableBehaviour {
 public:
  Handle<::ToggleGroup> toggleGroup;
  ObservableEditorTool editorTool{EditorTool::None};
  std::vector<Handle<EditorToggleValue>> managedToggles;  // in palette order
  bool isDirty = false;

  // The managed toggles whose own object is active, in list order.
  std::vector<EditorToggleValue*> ActiveToggles() const;
  // The usable toggle `increment` places after the lit one (or after
  // `fallback` when none is lit), wrapping at either end; switched on when
  // `activate`. With none usable: `fallback`, nothing switched.
  EditorToggleValue* SelectNextToggle(int increment, EditorToggleValue* fallback, bool activate);
  void OnToggleChanged();
  void LockAllToggles();
  void OnEditorToolChanged(EditorTool value);
  // The read-back of the lit toggles into `editorTool`.
  void ReadBack();

  static void DescribeType(Reflect::TypeBuilder<EditorToggleGroup>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  Routine UpdateToggleStateSequence();

  // Set while the palette itself switches toggles to follow `editorTool`.
  bool following_ = false;
  RoutineHandle sequence_;
  std::vector<std::pair<Handle<EditorToggleValue>, EventToken>> listening_;
};
