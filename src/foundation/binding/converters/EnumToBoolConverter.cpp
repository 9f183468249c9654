/*
 * Registers the two enumeration converters, whose code is in the header.
 */
#include "foundation/binding/converters/EnumToBoolConverter.h"

REGISTER_TYPE(ControlModeToBoolConverter)
REGISTER_TYPE(DisasterTypeToBoolConverter)
