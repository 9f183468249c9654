/*
 * Keeps a list of handles to toggles and enforces exclusivity by calling Set on them. Each such
 * call may come back here through AnyTogglesOn, so one toggle must already be on before the others
 * are switched off. Dead handles are skipped on reading and removed when a toggle registers or
 * unregisters.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Toggle.h"

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  std::erase_if(toggles_, [](const Handle<Toggle>& h) { return !h.IsAlive(); });
  // A toggle already listed keeps its place, which matters because EnsureValidState favours the
  // earliest.
  for (const auto& h : toggles_)
    if (h.Get() == &toggle) return;
  toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  std::erase_if(toggles_, [&toggle](const Handle<Toggle>& h) { return !h.IsAlive() || h.Get() == &toggle; });
}

// Returns a separate list, so loops over it are not disturbed when an event handler registers or
// unregisters a toggle.
std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& h : toggles_)
    if (Toggle* t = h.Get()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  for (Toggle* t : toggles())
    if (t != &toggle) t->Set(false, notify);
}

// Disabled and hidden toggles count as well.
bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  auto on = ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool allowed = allowSwitchOff;
  // Without this, the last toggle on would find no other on and turn itself back on in Set.
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->Set(false, notify);
  allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
  auto all = toggles();
  if (!allowSwitchOff && !AnyTogglesOn() && !all.empty()) {
    all.front()->SetIsOn(true);
    // SetIsOn tells the group only when both are active, so the others are told here in any case.
    NotifyToggleOn(*all.front());
  }
  auto on = ActiveToggles();
  // Toggles start out on, so several may be on at once. If the second and third of three are on,
  // the second is kept and the third switched off.
  for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

void ToggleGroup::DescribeType(Reflect::TypeBuilder<ToggleGroup>& t) {
  t.Base<Component>();
  t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  t.Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
  t.Method("EnsureValidState", &ToggleGroup::EnsureValidState);
}

REGISTER_TYPE(ToggleGroup)
