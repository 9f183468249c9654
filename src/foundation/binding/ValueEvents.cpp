/*
 * Registers the four value event types for reflection.
 */
#include "foundation/binding/ValueEvents.h"

REGISTER_TYPE(BoolValueEvent)
REGISTER_TYPE(FloatValueEvent)
REGISTER_TYPE(IntValueEvent)
REGISTER_TYPE(StringValueEvent)
