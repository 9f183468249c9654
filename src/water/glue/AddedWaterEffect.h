#pragma once
// Lists the water's added-water effect with the scene's effect service when
// it is created: the shared service template cannot name it, since only
// programs with the water can make its modifier.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class EffectManager;

class AddedWaterEffect : public Component {
 public:
  Handle<EffectManager> effectManager;

  // Adds "Effects/HydrixAddFluid" unless the service holds one; `owner`
  // names the caller in the error when the template is missing.
  static void List(EffectManager* effects, std::string_view owner);

  static void DescribeType(Reflect::TypeBuilder<AddedWaterEffect>& t);

 protected:
  void Awake() override { List(effectManager.Get(), name()); }
};
