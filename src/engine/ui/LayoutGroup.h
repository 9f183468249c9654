#pragma once
// Base of components that place and size the children of their object:
// padding, an alignment of the children within the free space, the children
// taking part (active, with a rectangle, not ignoring layout), the sizes the
// group reports for itself, and the placement of one child along an axis.
// Positions along the vertical axis count from the top edge down.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/UiEnums.h"

class RectTransform;

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Collects the children taking part; subclasses call it first.
  void CalculateLayoutInputHorizontal() override;
  float GetMinSize(int axis) const override { return totalMin_[axis]; }
  float GetPreferredSize(int axis) const override { return totalPreferred_[axis]; }
  float GetFlexibleSize(int axis) const override { return totalFlexible_[axis]; }

  std::vector<RectTransform*> rectChildren() const;
  RectTransform* rectTransform() const;

  static void DescribeType(Reflect::TypeBuilder<LayoutGroup>& t);

 protected:
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Where content of that size starts, padding and alignment included.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  // Anchors the child to the top left and places it `pos` from the left or
  // top edge, with that size (or its own when size < 0), scaled by `scale`.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1.0f, float scale = 1.0f);

 private:
  std::vector<Handle<RectTransform>> children_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};
