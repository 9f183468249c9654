#pragma once
// Raises one scene event when enabled and another when disabled.
#include "engine/core/Component.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"

class TriggerEventWhenEnabled : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<TriggerEventWhenEnabled>& t);

 protected:
  void OnEnable() override { whenEnabled.Invoke(); }
  void OnDisable() override { whenDisabled.Invoke(); }

 private:
  SceneEvent whenEnabled;  // scenes of an earlier layout store it as "trigger"
  SceneEvent whenDisabled;
};
