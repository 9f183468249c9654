#pragma once
// The game-rule half of Helpers: tile directions, city numbering, the
// tables between disasters, damage and upgrades, trees per strike and the
// special cities. The maths half is foundation/util/Helpers.h; the rules
// that read a building are in foundation/rules/WorldExtensions.h.
#include "engine/math/Quaternion.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "foundation/util/Helpers.h"

namespace Helpers {

inline bool IsEven(int value) { return value % 2 == 0; }
// East and West swap a footprint's width and length.
inline bool IsTurned(::Direction direction) { return static_cast<int>(direction) % 2 == 1; }
inline float GetRotationAngle(::Direction direction) { return static_cast<float>(static_cast<int>(direction)) * 90.0f; }
// About the vertical axis.
inline Quaternion GetRotation(::Direction direction) {
  return Quaternion::Euler(0.0f, GetRotationAngle(direction), 0.0f);
}
// City numbers run from 1, indices from 0.
inline int GetIndex(int city) { return city - 1; }
inline int GetCity(int index) { return index + 1; }

DamageType GetDamageType(DisasterType disasterType);
// Tree for None and for every combination of flags.
DisasterType GetDisasterType(DamageType damageType);
// The upgrade that unlocks a setpiece disaster; None for everything else.
UpgradeType GetUpgradeType(DisasterType disasterType);
bool IsSetpiece(DisasterType disasterType);
bool IsSetpiece(UpgradeType upgradeType);
bool IsCore(DisasterType disasterType);
int TreesPerStrike(InputType inputType, bool handPlanted);
// The story cities with a headline of their own.
bool IsSpecialCity(int level, int city, SpecialCity& specialCity);

}  // namespace Helpers
