#pragma once
// The volcano's eruption effects: a template per effect type and the
// weights by which one is picked for each eruption step.
#include <vector>

#include "disasters/kinds/Volcano.h"
#include "engine/core/Component.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "foundation/util/WeightedValue.h"

class VolcanoResources : public Component {
 public:
  AuthoredDictionary<Volcano::EffectType, Handle<GameObject>> effectTemplateDictionary;
  std::vector<WeightedValue<Volcano::EffectType>> effectWeights;

  // A template picked by weight; null when its type has none.
  GameObject* Get();

  static void DescribeType(Reflect::TypeBuilder<VolcanoResources>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
};
