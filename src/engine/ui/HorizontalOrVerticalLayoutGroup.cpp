/*
 * Lays out children in a row or a column with one set of code for both. CalcAlongAxis adds up the
 * children's sizes and records the totals for an axis, and SetChildrenAlongAxis reads those totals
 * back to share out the actual size, so the calculation must run first. Both work in one of two
 * ways, along the line of children or across it, and both take child sizes from GetChildSizes so
 * that the totals match what is placed.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
  // A child whose size is not controlled reports its own sizeDelta as both minimum and preferred,
  // so it neither shrinks nor grows in the sums.
  if (!controlSize) {
    min = child.sizeDelta()[axis];
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(*child.gameObject(), axis);
    preferred = LayoutUtility::GetPreferredSize(*child.gameObject(), axis);
    flexible = LayoutUtility::GetFlexibleSize(*child.gameObject(), axis);
  }
  // Forced expansion gives the child a flexible share of at least 1, even when its size is not
  // controlled; then its cell grows and the child is aligned inside it.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
  // True when the axis runs across the line of children: a column on axis 0 gives true, on axis 1
  // false.
  bool alongOtherAxis = isVertical ^ (axis == 1);
  auto children = rectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      float s = child->transform().localScale()[axis];
      min *= s;
      preferred *= s;
      flexible *= s;
    }
    // Across the line the largest child decides the size; along it the sizes add up.
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  // The loop added spacing after each child, so the one after the last is taken off. With no
  // children there is none to remove.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RectTransform* self = rectTransform();
  if (!self) return;
  float size = self->rect().size()[axis];
  bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignmentOnAxis = GetAlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  auto children = rectChildren();
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  auto scaleOf = [&](RectTransform& c) { return useScale ? c.transform().localScale()[axis] : 1.0f; };

  if (alongOtherAxis) {
    float innerSize = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
      float scale = scaleOf(*child);
      // Takes the inner size, but no less than the minimum. With an inner size of 80 and a
      // preferred size of 50, an inflexible child gets 50 and a flexible one 80.
      float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
      float start = GetStartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxis(*child, axis, start, required, scale);
      } else {
        // Places a child of fixed size within its cell: a child of 40 in a cell of 80 with
        // alignment 0.5 moves by 20.
        float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
        SetChildAlongAxis(*child, axis, start + offsetInCell, -1.0f, scale);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float itemFlexibleMultiplier = 0.0f;
  // Room beyond the preferred total goes to flexible children: size 300 with a preferred total of
  // 200 and a flexible total of 2 gives 50 for each unit. When nobody is flexible, the whole line
  // is aligned in the rectangle instead.
  float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                     static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()));
    else if (GetTotalFlexibleSize(axis) > 0)
      itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  float minMaxLerp = 0.0f;
  // Below the preferred total, the children move together from minimum to preferred: totals of 100
  // and 200 in a size of 150 give 0.5, so a child with 40 and 80 gets 60. Equal totals are left
  // out because they would divide by zero.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    float scale = scaleOf(*child);
    float childSize = Mathf::LerpUnclamped(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(*child, axis, pos, childSize, scale);
    } else {
      float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
      SetChildAlongAxis(*child, axis, pos + offsetInCell, -1.0f, scale);
    }
    // The step uses the scaled size of the cell, not the child's own size, so children of fixed
    // size still keep their places in the line.
    pos += childSize * scale + spacing;
  }
}

void HorizontalOrVerticalLayoutGroup::DescribeType(Reflect::TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
  t.Base<LayoutGroup>();
  t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
  t.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
  t.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
  t.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
  t.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
  t.Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth);
  t.Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight);
  t.Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

void HorizontalLayoutGroup::DescribeType(Reflect::TypeBuilder<HorizontalLayoutGroup>& t) {
  t.Base<HorizontalOrVerticalLayoutGroup>();
}
void VerticalLayoutGroup::DescribeType(Reflect::TypeBuilder<VerticalLayoutGroup>& t) {
  t.Base<HorizontalOrVerticalLayoutGroup>();
}

// The shared base is described above but not registered here; both concrete groups take in its
// fields through Base.
REGISTER_TYPE(HorizontalLayoutGroup)
REGISTER_TYPE(VerticalLayoutGroup)
