#include "play/setpieces/SpecialSetpiecePowerGrid.h"

#include "engine/reflect/TypeBuilder.h"

void SpecialSetpiecePowerGrid::DescribeType(Reflect::TypeBuilder<SpecialSetpiecePowerGrid>& t) {
  t.Base<Component>();
  t.Field("power", &SpecialSetpiecePowerGrid::power);
  t.Field("maximumPower", &SpecialSetpiecePowerGrid::maximumPower);
}

REGISTER_TYPE(SpecialSetpiecePowerGrid)
