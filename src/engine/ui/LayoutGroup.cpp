/*
 * Gathers the children that take part in layout, keeps the group's size totals per axis (0
 * horizontal, 1 vertical), and turns free space and alignment into positions. The child list is
 * rebuilt on each horizontal pass, so that pass has to run before rectChildren is used.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

void RectOffset::DescribeType(Reflect::TypeBuilder<RectOffset>& t) {
  t.Field("left", &RectOffset::left);
  t.Field("right", &RectOffset::right);
  t.Field("top", &RectOffset::top);
  t.Field("bottom", &RectOffset::bottom);
}

RectTransform* LayoutGroup::rectTransform() const { return RectTransform::Of(this); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
  children_.clear();
  GameObject* g = gameObject();
  for (int i = 0; i < g->childCount(); ++i) {
    GameObject* child = g->GetChild(i);
    // Children already due for destruction are left out, so they leave no gap.
    if (!child->activeInHierarchy() || child->isDestroyRequested()) continue;
    RectTransform* rt = RectTransform::Of(child);
    if (!rt || LayoutUtility::IsIgnored(*child)) continue;
    children_.push_back(rt);
  }
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  // Handles whose target has gone since the collection are skipped.
  for (const auto& h : children_)
    if (RectTransform* rt = h.Get()) out.push_back(rt);
  return out;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  return axis == 0 ? TextAnchorX(childAlignment) : TextAnchorYFromTop(childAlignment);
}

// With height 100, padding 10 above and below and content of 40, the surplus is 40; an alignment
// of 0.5 starts at 10 + 20 = 30. Content that is too large makes the surplus negative and moves
// the start back.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required =
      requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  RectTransform* rt = rectTransform();
  float available = rt ? rt->rect().size()[axis] : 0.0f;
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Vertical positions are negated because the anchor is the top edge and y grows upwards: pos 10,
// size 40, pivot 0.5 and scale 1 give -10 - 20 = -30. The other axis keeps its values.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scale) {
  Vector2 amin = child.anchorMin(), amax = child.anchorMax(), ap = child.anchoredPosition(), sd = child.sizeDelta();
  amin[axis] = axis == 0 ? 0.0f : 1.0f;
  amax[axis] = amin[axis];
  if (size >= 0.0f) sd[axis] = size;
  float extent = sd[axis] * scale;
  Vector2 pivot = child.pivot();
  ap[axis] = axis == 0 ? pos + extent * pivot.x : -pos - extent * (1.0f - pivot.y);
  // Writes only on a real change, so repeating a layout leaves settled children untouched.
  if (amin != child.anchorMin() || amax != child.anchorMax() || ap != child.anchoredPosition() ||
      sd != child.sizeDelta())
    child.SetPlacement(amin, amax, ap, sd);
}

void LayoutGroup::DescribeType(Reflect::TypeBuilder<LayoutGroup>& t) {
  t.Base<Component>();
  t.Field("padding", &LayoutGroup::padding);
  t.Field("childAlignment", &LayoutGroup::childAlignment);
}

REGISTER_TYPE(RectOffset)
