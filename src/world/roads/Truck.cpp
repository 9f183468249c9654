#include "world/roads/Truck.h"

#include "engine/reflect/TypeBuilder.h"

namespace City {

void Truck::DescribeType(Reflect::TypeBuilder<Truck>& t) {
  t.Base<RigidbodyBehaviour>();
  t.FullName("City.Truck");
}

}  // namespace City

REGISTER_TYPE(City::Truck)
