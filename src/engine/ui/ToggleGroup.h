#pragma once
// Keeps at most one of its toggles on (and, unless switching off is allowed,
// exactly one). Toggles stay registered in the order they joined, also while
// they are switched off or hidden.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Toggle;
namespace Reflect {
template <class T>
class TypeBuilder;
}

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  // Turns every other toggle off.
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  bool AnyTogglesOn() const;
  // Registered toggles, in registration order.
  std::vector<Toggle*> toggles() const;
  // The registered toggles that are on.
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool notify = true);
  // One on when switching off is not allowed; never more than one.
  void EnsureValidState();

  static void DescribeType(Reflect::TypeBuilder<ToggleGroup>& t);

 protected:
  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

 private:
  std::vector<Handle<Toggle>> toggles_;
};
