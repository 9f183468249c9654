/*
 * Keeps a palette of toggles and one observable tool in step, in both directions. A toggle change
 * marks the group dirty and starts a routine that reads the lit toggle into editorTool at the end
 * of the frame, while OnEditorToolChanged lights the toggle that matches a new tool. The flags
 * following_ and isDirty keep one direction from setting off the other.
 */
#include "control/editor/EditorToggleGroup.h"

#include <algorithm>

#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

// Enabled stands for the active flag of the whole object, not of this component, so setting it
// shows or hides the palette entry.
bool EditorToggleValue::Enabled() const { return gameObject()->activeSelf(); }
void EditorToggleValue::SetEnabled(bool value) { gameObject()->SetActive(value); }
// A missing toggle reads as not interactable, so SelectNextToggle passes over the entry.
bool EditorToggleValue::Interactable() const { return toggle && toggle->interactable(); }
void EditorToggleValue::SetInteractable(bool value) {
  if (toggle) toggle->SetInteractable(value);
}
bool EditorToggleValue::IsOn() const { return toggle && toggle->isOn(); }
void EditorToggleValue::SetIsOn(bool value) {
  if (toggle) toggle->SetIsOn(value);
}

void EditorToggleValue::Awake() {
  if (!toggle) toggle = GetComponent<::Toggle>();
}

void EditorToggleValue::OnValidate() {
  if (!toggle) toggle = GetComponent<::Toggle>();
  if (!toggle) Log::Error("{0}: EditorToggleValue.toggle is missing (no Toggle on its object)", DataPlace(*this));
}

void EditorToggleValue::DescribeType(Reflect::TypeBuilder<EditorToggleValue>& t) {
  t.Base<Component>();
  t.Field("toggle", &EditorToggleValue::toggle);
  t.Field("tool", &EditorToggleValue::tool);
  t.Property("Enabled", &EditorToggleValue::Enabled, &EditorToggleValue::SetEnabled);
  t.Property("Interactable", &EditorToggleValue::Interactable, &EditorToggleValue::SetInteractable);
  t.Property("IsOn", &EditorToggleValue::IsOn, &EditorToggleValue::SetIsOn);
}

// The order of managedToggles is kept, and it is the order in which SelectNextToggle steps.
std::vector<EditorToggleValue*> EditorToggleGroup::ActiveToggles() const {
  std::vector<EditorToggleValue*> out;
  for (const auto& h : managedToggles)
    if (EditorToggleValue* v = h.Get(); v && v->Enabled()) out.push_back(v);
  return out;
}

EditorToggleValue* EditorToggleGroup::SelectNextToggle(int increment, EditorToggleValue* fallback, bool activate) {
  std::vector<EditorToggleValue*> candidates = ActiveToggles();
  std::erase_if(candidates, [](EditorToggleValue* v) { return !v->Interactable(); });
  // With no usable toggle the fallback goes back unchanged, and it may be null.
  if (candidates.empty()) return fallback;
  const int count = static_cast<int>(candidates.size());
  auto at = std::find_if(candidates.begin(), candidates.end(), [](EditorToggleValue* v) { return v->IsOn(); });
  // A lit toggle comes before the fallback. A fallback that is hidden or locked is not among the
  // candidates and leaves the position at -1.
  if (at == candidates.end() && fallback) at = std::find(candidates.begin(), candidates.end(), fallback);
  const int pos = at == candidates.end() ? -1 : static_cast<int>(at - candidates.begin());
  // With four candidates, 3 + 1 gives 4 and wraps to 0, and 0 - 1 wraps to 3. An unknown position
  // of -1 counts as 0, so an increment of 0 picks the first candidate and 1 picks the second.
  int p = std::max(pos, 0) + increment;
  if (p >= count)
    p = 0;
  else if (p < 0)
    p = count - 1;
  if (activate) candidates[static_cast<size_t>(p)]->SetIsOn(true);
  return candidates[static_cast<size_t>(p)];
}

void EditorToggleGroup::OnEnable() {
  BindableBehaviour::OnEnable();
  for (const auto& h : managedToggles) {
    EditorToggleValue* v = h.Get();
    if (!v || !v->toggle) continue;
    // The handle is stored with its token, so OnDisable can remove the listener from the same
    // toggle.
    listening_.emplace_back(h, v->toggle->onValueChanged.AddListener([this](bool) { OnToggleChanged(); }));
  }
  // A read-back cut off by disabling runs again.
  if (isDirty) sequence_ = StartRoutine(UpdateToggleStateSequence());
}

void EditorToggleGroup::OnDisable() {
  for (auto& [h, token] : listening_)
    if (EditorToggleValue* v = h.Get(); v && v->toggle) v->toggle->onValueChanged.RemoveListener(token);
  listening_.clear();
  // isDirty stays set when a pending read-back is stopped, which is how OnEnable knows to start it
  // again.
  StopRoutine(sequence_);
  sequence_ = {};
  BindableBehaviour::OnDisable();
}

void EditorToggleGroup::OnToggleChanged() {
  // Changes made by OnEditorToolChanged are ignored, and a pending read-back will see later ones
  // anyway. One toggle going off and another on in the same frame start a single routine.
  if (following_ || isDirty) return;
  isDirty = true;
  sequence_ = StartRoutine(UpdateToggleStateSequence());
}

Routine EditorToggleGroup::UpdateToggleStateSequence() {
  // Every toggle change of this frame is read once, after they all settled.
  co_await WaitForEndOfFrame();
  ReadBack();
}

void EditorToggleGroup::ReadBack() {
  // None stands if no lit toggle carries a value. A lit one without the component is logged and
  // the search goes on.
  EditorTool chosen = EditorTool::None;
  if (ToggleGroup* group = toggleGroup.Get()) {
    for (Toggle* toggle : group->ActiveToggles()) {
      if (!toggle->isOn()) continue;
      if (auto* value = toggle->GetComponent<EditorToggleValue>()) {
        chosen = value->tool;
        break;
      }
      Log::Info(toggle->gameObject()->name() + " is missing EditorToggleValue component");
    }
  }
  editorTool.SetValue(chosen);
  // Cleared only after SetValue, so toggle changes made by its listeners do not start another
  // read-back.
  isDirty = false;
}

void EditorToggleGroup::OnEditorToolChanged(EditorTool value) {
  // Set before any toggle is touched, because SetIsOn can call OnToggleChanged, which would
  // schedule a needless read-back.
  following_ = true;
  EditorToggleValue* lastOn = nullptr;
  bool matched = false;
  for (EditorToggleValue* v : ActiveToggles()) {
    if (v->tool == value && v->toggle) {
      v->SetIsOn(true);
      matched = true;
      break;
    }
    // Matters only when the loop ends without a match; after a match nothing is switched off here.
    if (v->IsOn()) lastOn = v;
  }
  // None (or a hidden tool): no tool toggle shows as chosen.
  if (!matched && lastOn) lastOn->SetIsOn(false);
  following_ = false;
}

// Goes over all managed toggles, hidden ones included. Afterwards SelectNextToggle has no
// candidates and returns its fallback.
void EditorToggleGroup::LockAllToggles() {
  for (const auto& h : managedToggles)
    if (EditorToggleValue* v = h.Get(); v && v->toggle) v->SetInteractable(false);
}

void EditorToggleGroup::OnValidate() {
  BindableBehaviour::OnValidate();
  const std::string where = DataPlace(*this);
  if (!toggleGroup) Log::Error("{0}: EditorToggleGroup.toggleGroup is missing", where);
  for (size_t i = 0; i < managedToggles.size(); ++i)
    if (!managedToggles[i]) Log::Error("{0}: EditorToggleGroup.managedToggles[{1}] is empty", where, i);
}

void EditorToggleGroup::DescribeType(Reflect::TypeBuilder<EditorToggleGroup>& t) {
  t.Base<BindableBehaviour>();
  t.Field("toggleGroup", &EditorToggleGroup::toggleGroup);
  t.Field("editorTool", &EditorToggleGroup::editorTool);
  t.Field("managedToggles", &EditorToggleGroup::managedToggles);
  t.Field("isDirty", &EditorToggleGroup::isDirty);
  t.Method("OnToggleChanged", &EditorToggleGroup::OnToggleChanged);
  t.Method("LockAllToggles", &EditorToggleGroup::LockAllToggles);
  // Bound by name to `editorTool`: the binding finds only non-public handlers.
  t.Method("OnEditorToolChanged", &EditorToggleGroup::OnEditorToolChanged, Reflect::Access::Private);
}

REGISTER_TYPE(EditorToggleValue)
REGISTER_TYPE(EditorToggleGroup)
