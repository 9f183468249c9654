#pragma once
// A toggle group with queries, bulk setters and stepping from one toggle to
// the next (gamepad shoulder buttons).
#include <vector>

#include "engine/ui/ToggleGroup.h"

class ToggleGroupExtended : public ToggleGroup {
 public:
  // The registered toggles, in registration order.
  std::vector<Toggle*> Toggles() const { return toggles(); }
  // The registered toggles whose own object is active (its own flag).
  std::vector<Toggle*> ActiveToggles() const;
  // The registered toggles that are on.
  std::vector<Toggle*> OnToggles() const;
  void SetTogglesActive(bool active);
  void SetTogglesInteractable(bool interactable);
  // In registration order, each through the group's own rules.
  void SetTogglesOn(bool on);
  // Turns on the candidate (active, interactable, by sibling index)
  // `increment` places after the one that is on, wrapping once each way; with
  // no candidate, or a step still outside the list, nothing happens.
  void SelectNextToggle(int increment);

  static void DescribeType(Reflect::TypeBuilder<ToggleGroupExtended>& t);
};
