#pragma once
// An on/off setting's switch: shows the stored setting (or `defaultValue`,
// which must be the default its reader uses) and stores each change.
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/persistence/SaveState.h"

class SettingView : public BindableBehaviour {
 public:
  SaveState::Settings setting = SaveState::Settings::None;
  bool defaultValue = true;
  Bool settingEnabled{false};
  bool initialized = false;

  static void DescribeType(Reflect::TypeBuilder<SettingView>& t);

 protected:
  void Start() override;

 private:
  void OnSettingEnabledChanged(bool value);
};
