/*
 * Fits hand-placed parts of a level to the world when the scene starts. A leg is stretched to the
 * ground by a sphere cast along its own down axis, and a scene building gets a record made on the
 * spot before the building manager sets it up. Fit works from the cast and not from the leg's
 * present size, so it can be called again.
 */
#include "disasters/megastructures/LaunchRig.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Constants.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

bool RigLeg::Fit() {
  GameObject* legObject = legTransform.Get();
  if (!legObject) return false;
  Transform* leg = &legObject->transform();
  RaycastHit hit;
  const int32_t terrain = 1 << static_cast<int>(Constants::Layers::Terrain);
  if (!Physics::SphereCast(transform().position(), radius, -transform().up(), hit, MaxDistance, terrain)) return false;
  // The sphere's centre stops one radius short of the ground, so the radius is added back. A
  // hit.distance of 9.5 gives a reach of 10 and a half of 5: scale 5, centre at -5.
  const float half = (hit.distance + radius) * 0.5f;
  Vector3 scale = leg->localScale();
  scale.y = half;
  leg->SetLocalScale(scale);
  Vector3 at = leg->localPosition();
  at.y = -half;
  leg->SetLocalPosition(at);
  return true;
}

void RigLeg::Start() { Fit(); }

void RigLeg::DescribeType(Reflect::TypeBuilder<RigLeg>& t) {
  t.Base<Component>();
  t.Field("legTransform", &RigLeg::legTransform);
}

void SetupBuilding::Start() {
  City::BuildingManager* manager = buildingManager.Get();
  auto* building = GetComponent<City::SimpleBuildingBehaviour>();
  City::WorldBehaviour* world = manager ? manager->world.Get() : nullptr;
  if (building && world) {
    const City::MapTile tile = world->GetTileFromWorldPosition(transform().position());
    // Centres the footprint: on tile 10 a width of 3 covers 9 to 11, a width of 4 covers 8 to 11.
    const int x = tile.x - building->width / 2, y = tile.y - building->length / 2;
    City::BuildingInstance record;
    record.x = x;
    record.y = y;
    record.constructionState = City::BuildingConstructionState::Complete;
    building->instanceData = record;
    world->BulldozeAreaImmediate(x, y, x + building->width - 1, y + building->length - 1, true);
    building->Setup(manager);
  }
  Object::Destroy(this);
}

void SetupBuilding::DescribeType(Reflect::TypeBuilder<SetupBuilding>& t) {
  t.Base<Component>();
  t.Field("buildingManager", &SetupBuilding::buildingManager);
}

REGISTER_TYPE(RigLeg)
REGISTER_TYPE(SetupBuilding)
