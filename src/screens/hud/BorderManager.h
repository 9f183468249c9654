#pragma once
// The coloured screen border that tells what the cursor holds: the wind's
// colour, the tree's, none, or the disaster colour for every other kind.
#include <vector>

#include "engine/math/Color.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/rules/Enumerations.h"

class TweenGraphicColor;

class BorderManager : public BindableBehaviour {
 public:
  std::vector<Handle<TweenGraphicColor>> borderGraphics;
  Color noColor{1.0f, 1.0f, 1.0f, 0.0f};
  Color treeColor{0.3f, 0.8f, 0.3f, 0.6f};
  Color disasterColor{0.9f, 0.25f, 0.15f, 0.6f};
  Color windColor{0.5f, 0.8f, 1.0f, 0.6f};
  ObservableDisasterType disasterType{DisasterType::None};

  Color ColorOf(DisasterType type) const;

  static void DescribeType(Reflect::TypeBuilder<BorderManager>& t);

 protected:
  void OnEnable() override;
  void OnValidate() override;

 private:
  void OnDisasterTypeChanged(DisasterType value);
};
