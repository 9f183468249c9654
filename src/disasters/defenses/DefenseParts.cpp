/*
 * Turns loose pieces of a building defense into falling debris and takes a finished defense out of
 * play. Both lookups in Finish try the defense's own handles first and fall back on the locator.
 */
#include "disasters/defenses/DefenseParts.h"

#include "disasters/defenses/ObstacleBuilding.h"
#include "disasters/defenses/ObstacleManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/events/DependencyLocator.h"
#include "world/buildings/BuildingManager.h"

namespace DefenseParts {

void MakeDebris(GameObject& piece, Transform* parent, float mass, DamageType damage) {
  Rigidbody* body = piece.GetComponent<Rigidbody>();
  if (!body) body = piece.AddComponent<Rigidbody>();
  body->SetMass(mass);
  piece.transform().SetParent(parent, true);
  City::SimpleBuildingBehaviour::ConfigureDebris(*body, damage, false);
}

// The registry goes first: RemoveBuilding, or Destroy when there is no building manager, ends the
// object that Remove still has to work on.
void Finish(ObstacleBuilding& defense) {
  ObstacleManager* registry = defense.obstacleManager.Get();
  if (!registry) registry = DependencyLocator::Locate<ObstacleManager>().Get();
  if (registry) registry->Remove(defense);
  City::BuildingManager* buildings = defense.buildingManager.Get();
  if (!buildings) buildings = DependencyLocator::Locate<City::BuildingManager>().Get();
  if (buildings)
    buildings->RemoveBuilding(defense, true);
  else
    Object::Destroy(defense.gameObject());
}

}  // namespace DefenseParts
