/*
 * Resizes an element's rectangle, one axis at a time, to the minimum or preferred size that
 * LayoutUtility reports for its object. Both layout callbacks lead to Fit, with axis 0 for the
 * width and 1 for the height.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

void ContentSizeFitter::Fit(int axis) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  RectTransform* rt = RectTransform::Of(this);
  if (mode == FitMode::Unconstrained || !rt) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*gameObject(), axis)
                                        : LayoutUtility::GetPreferredSize(*gameObject(), axis);
  // The rectangle is written only when the size differs, so one that already fits is left alone.
  if (rt->rect().size()[axis] != size) rt->SetSizeWithCurrentAnchors(static_cast<RectAxis>(axis), size);
}

void ContentSizeFitter::DescribeType(Reflect::TypeBuilder<ContentSizeFitter>& t) {
  t.Base<Component>();
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
  t.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

REGISTER_TYPE(ContentSizeFitter)
