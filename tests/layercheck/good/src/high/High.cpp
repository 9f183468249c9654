/*
 * Defines one global vector of High, using only its own header and the standard library.
 */
#include "high/High.h"

#include <vector>

std::vector<High> highs;
