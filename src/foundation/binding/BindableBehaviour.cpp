/*
 * Registers three component base classes for lookup by name and instantiates their reflection
 * templates.
 */
#include "foundation/binding/BindableBehaviour.h"

REGISTER_TYPE(SerializedBehaviour)
REGISTER_TYPE(BindableBehaviour)
REGISTER_TYPE(BindableSerializedBehaviour)

REFLECT_INSTANTIATE(BindableBehaviour)

REFLECT_INSTANTIATE(SerializedBehaviour)

REFLECT_INSTANTIATE(BindableSerializedBehaviour)
