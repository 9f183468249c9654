/*
 * Describes the recording shake to reflection, with its four remembered values kept out of saved
 * data, and registers both it and its base type.
 */
#include "disasters/kinds/ShakeStandIn.h"

void ShakeStandIn::DescribeType(Reflect::TypeBuilder<ShakeStandIn>& t) {
  t.Base<ShakeEffect>();
  t.Field("category", &ShakeStandIn::category).serialized = false;
  t.Field("minDuration", &ShakeStandIn::minDuration).serialized = false;
  t.Field("maxDuration", &ShakeStandIn::maxDuration).serialized = false;
  t.Field("activations", &ShakeStandIn::activations).serialized = false;
}

REGISTER_TYPE(ShakeEffect)
REGISTER_TYPE(ShakeStandIn)
