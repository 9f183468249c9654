#pragma once
// Overrides the sizes an element reports to layout groups (a negative value
// leaves the size to the element's other components), or takes it out of
// layout altogether.
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}

class LayoutElement final : public Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout = false;
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  float flexibleWidth = -1.0f;
  float flexibleHeight = -1.0f;
  int priority = 1;

  bool IsIgnoringLayout() const override { return ignoreLayout; }
  float GetMinSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
  float GetPreferredSize(int axis) const override { return axis == 0 ? preferredWidth : preferredHeight; }
  float GetFlexibleSize(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
  int layoutPriority() const override { return priority; }

  static void DescribeType(Reflect::TypeBuilder<LayoutElement>& t);
};
