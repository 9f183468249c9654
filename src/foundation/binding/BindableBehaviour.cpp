#include "foundation/binding/BindableBehaviour.h"

REGISTER_TYPE(SerializedBehaviour)
REGISTER_TYPE(BindableBehaviour)
REGISTER_TYPE(BindableSerializedBehaviour)
