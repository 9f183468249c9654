/*
 * Registers the layout overrides with reflection, so that they can be reached by name.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/reflect/TypeBuilder.h"

void LayoutElement::DescribeType(Reflect::TypeBuilder<LayoutElement>& t) {
  t.Base<Component>();
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
  t.Field("minWidth", &LayoutElement::minWidth);
  t.Field("minHeight", &LayoutElement::minHeight);
  t.Field("preferredWidth", &LayoutElement::preferredWidth);
  t.Field("preferredHeight", &LayoutElement::preferredHeight);
  t.Field("flexibleWidth", &LayoutElement::flexibleWidth);
  t.Field("flexibleHeight", &LayoutElement::flexibleHeight);
  // The name differs from the member `priority`; data and lookups by name depend on this spelling.
  t.Field("layoutPriority", &LayoutElement::priority);
}

REGISTER_TYPE(LayoutElement)
