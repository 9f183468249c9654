#pragma once
// The sandbox palette's option groups: the land tool, the water tool, the
// defense and the landmark. Each group's lit toggle sets its editor field
// through the value component on the toggle; toggles without one are
// passed over, and with none lit the field keeps its value. The land and
// water groups start with every toggle off.
#include "control/editor/EditorTools.h"
#include "engine/core/Component.h"
#include "foundation/rules/Enumerations.h"

class EditorController;
class Toggle;
class ToggleGroupExtended;

class EditorOptionGroup : public Component {
 public:
  Handle<ToggleGroupExtended> toggleGroup;
  Handle<EditorController> editorController;

  // Reads the lit toggles into the editor.
  void OnToggleChanged();
  // One option on or back (the gamepad's bumpers).
  void Step(int increment);

  static void DescribeType(Reflect::TypeBuilder<EditorOptionGroup>& t);

 protected:
  void OnEnable() override;
  // Whether every toggle goes off when the group is enabled.
  virtual bool ClearsOnEnable() const { return false; }
  // Sets the editor from the toggle's value; false when it carries none.
  virtual bool Apply(Toggle& toggle, EditorController& editor) = 0;
};

struct EditLandToggleValue : Component {
  EditLandTool tool = EditLandTool::Raise;
  static void DescribeType(Reflect::TypeBuilder<EditLandToggleValue>& t);
};
struct EditFluidToggleValue : Component {
  EditFluidTool tool = EditFluidTool::Add;
  static void DescribeType(Reflect::TypeBuilder<EditFluidToggleValue>& t);
};
struct ObstacleToggleValue : Component {
  DisasterType obstacleType = DisasterType::Lightning;
  static void DescribeType(Reflect::TypeBuilder<ObstacleToggleValue>& t);
};
struct LandmarkToggleValue : Component {
  LandmarkType landmarkType = LandmarkType::None;
  static void DescribeType(Reflect::TypeBuilder<LandmarkToggleValue>& t);
};

class EditLandToggleGroup : public EditorOptionGroup {
 public:
  static void DescribeType(Reflect::TypeBuilder<EditLandToggleGroup>& t);

 protected:
  bool ClearsOnEnable() const override { return true; }
  bool Apply(Toggle& toggle, EditorController& editor) override;
};
class EditFluidToggleGroup : public EditorOptionGroup {
 public:
  static void DescribeType(Reflect::TypeBuilder<EditFluidToggleGroup>& t);

 protected:
  bool ClearsOnEnable() const override { return true; }
  bool Apply(Toggle& toggle, EditorController& editor) override;
};
class ObstacleToggleGroup : public EditorOptionGroup {
 public:
  static void DescribeType(Reflect::TypeBuilder<ObstacleToggleGroup>& t);

 protected:
  bool Apply(Toggle& toggle, EditorController& editor) override;
};
class LandmarkToggleGroup : public EditorOptionGroup {
 public:
  static void DescribeType(Reflect::TypeBuilder<LandmarkToggleGroup>& t);

 protected:
  bool Apply(Toggle& toggle, EditorController& editor) override;
};
