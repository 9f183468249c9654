#include "world/props/PropManager.h"

#include <string>

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/roads/Truck.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

void PropManager::Awake() { propTemplates.Build("PropManager on " + name() + ".propTemplates"); }

void PropManager::Start() {
  activeCranes.clear();
  activeBillboards.clear();
}

GameObject* PropManager::AddObject(PropType type, const Vector3& position, const Quaternion& rotation) {
  const Handle<GameObject>* entry = propTemplates.Find(type);
  const GameObject* original = entry ? entry->Get() : nullptr;
  if (!original) {
    Log::Error("PropManager on {0}: no template for prop type {1}; nothing is made", name(), Reflect::EnumName(type));
    return nullptr;
  }
  GameObject* parent = instanceParent.Get();
  GameObject* g = Instantiate(*original, parent ? &parent->transform() : nullptr, false);
  if (!g) return nullptr;
  const Transform& own = original->transform();
  g->transform().SetLocalPositionAndRotation(position + own.localPosition(),
                                             rotation == TemplateRotation ? own.localRotation() : rotation);
  g->SetActive(true);
  return g;
}

Truck* PropManager::AddTruck(const Vector3& position, const Quaternion& rotation) {
  return Add<Truck>(PropType::Truck, position, rotation);
}

void PropManager::DescribeType(Reflect::TypeBuilder<PropManager>& t) {
  t.Base<Component>();
  t.FullName("City.PropManager");
  t.Field("propTemplates", &PropManager::propTemplates);
  t.Field("world", &PropManager::world);
  t.Field("buildingManager", &PropManager::buildingManager);
  t.Field("instanceParent", &PropManager::instanceParent);
}

}  // namespace City

REGISTER_TYPE(City::PropManager)
