#pragma once
// The damage contract (its interfaces stand in the world's records, where
// the defenses read them) with the game's damage flags.
#include "engine/math/Vector3.h"
#include "foundation/rules/Enumerations.h"
#include "world/records/Damage.h"

namespace City {

// A point of impact given as the zero vector (or as good as) means none.
inline bool IsNoPoint(const Vector3& position) { return position.sqrMagnitude() < 1e-10f; }

}  // namespace City
