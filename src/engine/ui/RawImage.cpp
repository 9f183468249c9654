/*
 * Draws its rectangle as a single quad showing the uvRect part of the texture; without a
 * RectTransform it adds nothing.
 */
#include "engine/ui/RawImage.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

void RawImage::PopulateMesh(UiMesh& mesh) {
  if (RectTransform* rt = rectTransform()) mesh.AddQuad(rt->rect(), uvRect, color);
}

void RawImage::DescribeType(Reflect::TypeBuilder<RawImage>& t) {
  t.Base<Graphic>();
  t.Field("texture", &RawImage::texture);
  t.Field("uvRect", &RawImage::uvRect);
}

REGISTER_TYPE(RawImage)
