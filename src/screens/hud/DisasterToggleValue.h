#pragma once
// One toggle of the disaster toolbar: the disaster kind it chooses, on the
// toggle's own object. Shown or hidden by the level's available disasters,
// usable or refusing input by the strike energy.
#include "engine/core/Component.h"
#include "foundation/rules/Enumerations.h"
#include "screens/records/DisasterToolbar.h"

class Toggle;

class DisasterToggleValue : public Component, public IDisasterToggle {
 public:
  Handle<::Toggle> toggle;  // the toggle on the same object
  DisasterType disasterType = DisasterType::None;

  ::DisasterType Type() const override { return disasterType; }
  bool IsOn() const override;
  void SetIsOn(bool value) override;
  bool Interactable() const override;
  void SetInteractable(bool value) override;
  bool Enabled() const override;
  void SetEnabled(bool value) override;

  static void DescribeType(Reflect::TypeBuilder<DisasterToggleValue>& t);

 protected:
  void Awake() override;
  // Takes the toggle from its own object; without one the data is wrong.
  void OnValidate() override;
};
