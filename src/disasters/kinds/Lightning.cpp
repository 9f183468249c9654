#include "disasters/kinds/Lightning.h"

void Lightning::DescribeType(Reflect::TypeBuilder<Lightning>& t) {
  t.Base<Disaster>();
  t.Field("chanceOfFire", &Lightning::chanceOfFire);
  t.Field("lightningRod", &Lightning::lightningRod).serialized = false;
}

REGISTER_TYPE(Lightning)
