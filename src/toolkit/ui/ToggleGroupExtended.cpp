/*
 * Builds its queries and bulk setters on the base group's list of registered toggles.
 * SelectNextToggle narrows ActiveToggles to the interactable ones, orders them by sibling index
 * and switches one on.
 */
#include "toolkit/ui/ToggleGroupExtended.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Toggle.h"

std::vector<Toggle*> ToggleGroupExtended::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->gameObject()->activeSelf()) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroupExtended::OnToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroupExtended::SetTogglesActive(bool active) {
  for (Toggle* t : toggles()) t->gameObject()->SetActive(active);
}

void ToggleGroupExtended::SetTogglesInteractable(bool interactable) {
  for (Toggle* t : toggles()) t->SetInteractable(interactable);
}

void ToggleGroupExtended::SetTogglesOn(bool on) {
  for (Toggle* t : toggles()) t->SetIsOn(on);
}

void ToggleGroupExtended::SelectNextToggle(int increment) {
  std::vector<Toggle*> candidates;
  for (Toggle* t : ActiveToggles())
    if (t->interactable()) candidates.push_back(t);
  // Toggles under different parents can share a sibling index; the stable sort keeps those in
  // registration order.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Toggle* a, const Toggle* b) {
    return a->transform().GetSiblingIndex() < b->transform().GetSiblingIndex();
  });
  const int n = static_cast<int>(candidates.size());
  if (n == 0) return;
  // With nothing on, the count starts before the first candidate, so a step of 1 selects candidate
  // 0.
  int current = -1;
  for (int i = 0; i < n; ++i)
    if (candidates[static_cast<size_t>(i)]->isOn()) {
      current = i;
      break;
    }
  int next = current + increment;
  // With 4 candidates, 3 + 1 wraps to 0 and 0 - 1 wraps to 3; 0 + 9 becomes 5, still outside, and
  // is ignored.
  if (next >= n) next -= n;
  if (next < 0) next += n;
  if (next < 0 || next >= n) return;
  candidates[static_cast<size_t>(next)]->SetIsOn(true);
}

void ToggleGroupExtended::DescribeType(Reflect::TypeBuilder<ToggleGroupExtended>& t) { t.Base<ToggleGroup>(); }

REGISTER_TYPE(ToggleGroupExtended)
