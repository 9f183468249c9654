/*
 * Describes both clipping components to reflection; only Mask adds a field to what Component
 * describes.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/reflect/TypeBuilder.h"

void RectMask2D::DescribeType(Reflect::TypeBuilder<RectMask2D>& t) { t.Base<Component>(); }

void Mask::DescribeType(Reflect::TypeBuilder<Mask>& t) {
  t.Base<Component>();
  t.Field("showMaskGraphic", &Mask::showMaskGraphic);
}

REGISTER_TYPE(RectMask2D)
REGISTER_TYPE(Mask)
