#pragma once
// What the destructions of the building defenses share: pieces that fall
// as debris, and the end of a defense (out of the registry, out of the
// building manager, its object destroyed).
#include "world/buildings/Damage.h"

class GameObject;
class ObstacleBuilding;
class Transform;

namespace DefenseParts {
// The piece gets a rigid body of `mass` (kept when it has one), moves under
// `parent` keeping its world placement and becomes debris on the Destroyed
// layer with a delayed layer change and a view carrying `damage`.
void MakeDebris(GameObject& piece, Transform* parent, float mass, DamageType damage);
// Removes the defense from the registry (raising its removal event) and the
// building from the building manager, destroying its object.
void Finish(ObstacleBuilding& defense);
}  // namespace DefenseParts
