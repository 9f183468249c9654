#include "low/Low.h"
// An include that goes up.
#include "high/High.h"

High Make() { return {}; }
