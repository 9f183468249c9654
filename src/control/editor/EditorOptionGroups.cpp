/*
 * Carries the choice made in a group of UI toggles into the editor's observable fields.
 * OnToggleChanged walks the lit toggles and asks the subclass's Apply to find its own kind of
 * value component on each. Step only moves the selection and leaves writing the field to
 * OnToggleChanged.
 */
#include "control/editor/EditorOptionGroups.h"

#include "control/editor/EditorController.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Toggle.h"
#include "toolkit/ui/ToggleGroupExtended.h"

void EditorOptionGroup::OnEnable() {
  // Clearing comes before the read, so a cleared group finds nothing lit and does not overwrite
  // the editor's tool. The other groups push their lit option at once.
  if (ToggleGroupExtended* g = toggleGroup.Get(); g && ClearsOnEnable()) g->SetTogglesOn(false);
  OnToggleChanged();
}

void EditorOptionGroup::OnToggleChanged() {
  ToggleGroupExtended* g = toggleGroup.Get();
  EditorController* editor = editorController.Get();
  if (!g || !editor) return;
  // The first toggle that carries a value wins. If the first lit one has none, Apply returns false
  // and the next is tried.
  for (Toggle* t : g->OnToggles())
    if (Apply(*t, *editor)) return;
}

void EditorOptionGroup::Step(int increment) {
  if (ToggleGroupExtended* g = toggleGroup.Get()) g->SelectNextToggle(increment);
}

void EditorOptionGroup::DescribeType(Reflect::TypeBuilder<EditorOptionGroup>& t) {
  t.Base<Component>();
  t.Field("toggleGroup", &EditorOptionGroup::toggleGroup);
  t.Field("editorController", &EditorOptionGroup::editorController);
  t.Method("OnToggleChanged", &EditorOptionGroup::OnToggleChanged);
}

// The result tells whether a value component was found, not whether the field changed: setting
// Raise over Raise still returns true and ends the search.
bool EditLandToggleGroup::Apply(Toggle& toggle, EditorController& editor) {
  const auto* v = toggle.GetComponent<EditLandToggleValue>();
  if (v) editor.landTool.SetValue(v->tool);
  return v != nullptr;
}
bool EditFluidToggleGroup::Apply(Toggle& toggle, EditorController& editor) {
  const auto* v = toggle.GetComponent<EditFluidToggleValue>();
  if (v) editor.fluidTool.SetValue(v->tool);
  return v != nullptr;
}
bool ObstacleToggleGroup::Apply(Toggle& toggle, EditorController& editor) {
  const auto* v = toggle.GetComponent<ObstacleToggleValue>();
  if (v) editor.obstacleType.SetValue(v->obstacleType);
  return v != nullptr;
}
// LandmarkType::None is a value like the others: a toggle carrying it clears the landmark type and
// ends the search.
bool LandmarkToggleGroup::Apply(Toggle& toggle, EditorController& editor) {
  const auto* v = toggle.GetComponent<LandmarkToggleValue>();
  if (v) editor.landmarkType.SetValue(v->landmarkType);
  return v != nullptr;
}

void EditLandToggleValue::DescribeType(Reflect::TypeBuilder<EditLandToggleValue>& t) {
  t.Base<Component>();
  t.Field("tool", &EditLandToggleValue::tool);
}
void EditFluidToggleValue::DescribeType(Reflect::TypeBuilder<EditFluidToggleValue>& t) {
  t.Base<Component>();
  t.Field("tool", &EditFluidToggleValue::tool);
}
void ObstacleToggleValue::DescribeType(Reflect::TypeBuilder<ObstacleToggleValue>& t) {
  t.Base<Component>();
  t.Field("obstacleType", &ObstacleToggleValue::obstacleType);
}
void LandmarkToggleValue::DescribeType(Reflect::TypeBuilder<LandmarkToggleValue>& t) {
  t.Base<Component>();
  t.Field("landmarkType", &LandmarkToggleValue::landmarkType);
}
// The four groups add no fields of their own; the references and the OnToggleChanged method are
// described by the base.
void EditLandToggleGroup::DescribeType(Reflect::TypeBuilder<EditLandToggleGroup>& t) { t.Base<EditorOptionGroup>(); }
void EditFluidToggleGroup::DescribeType(Reflect::TypeBuilder<EditFluidToggleGroup>& t) { t.Base<EditorOptionGroup>(); }
void ObstacleToggleGroup::DescribeType(Reflect::TypeBuilder<ObstacleToggleGroup>& t) { t.Base<EditorOptionGroup>(); }
void LandmarkToggleGroup::DescribeType(Reflect::TypeBuilder<LandmarkToggleGroup>& t) { t.Base<EditorOptionGroup>(); }

REGISTER_TYPE(EditorOptionGroup)
REGISTER_TYPE(EditLandToggleValue)
REGISTER_TYPE(EditFluidToggleValue)
REGISTER_TYPE(ObstacleToggleValue)
REGISTER_TYPE(LandmarkToggleValue)
REGISTER_TYPE(EditLandToggleGroup)
REGISTER_TYPE(EditFluidToggleGroup)
REGISTER_TYPE(ObstacleToggleGroup)
REGISTER_TYPE(LandmarkToggleGroup)
