#pragma once
// Sizes its own element to the minimum or preferred size that its layout
// components report (a label's text, a layout group's children).
#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/ui/LayoutInterfaces.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}

class ContentSizeFitter : public Component, public ILayoutSelfController {
 public:
  REFLECT_NESTED_ENUM(FitMode, int, Unconstrained = 0, MinSize = 1, PreferredSize = 2)

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

  static void DescribeType(Reflect::TypeBuilder<ContentSizeFitter>& t);

 private:
  void Fit(int axis);
};
