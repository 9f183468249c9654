/*
 * Defines a function that returns an empty Low, including only its own header.
 */
#include "low/Low.h"

Low Make() { return {}; }
