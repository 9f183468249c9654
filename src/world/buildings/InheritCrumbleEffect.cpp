#include "world/buildings/InheritCrumbleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/events/DependencyLocator.h"

namespace City {

void InheritCrumbleEffect::PostSplit(const std::vector<GameObject*>& pieces) {
  if (!effectManager.IsAlive()) effectManager = DependencyLocator::Locate<BuildingEffects>();
  BuildingEffects* effects = effectManager.Get();
  for (GameObject* piece : pieces) {
    if (!piece) continue;
    if (!piece->GetComponent<MeshFilter>()) {
      Log::Warning("no meshFilter found on {0}", piece->name());
      continue;
    }
    if (effects) effects->Crumble(*piece);
  }
}

void InheritCrumbleEffect::DescribeType(Reflect::TypeBuilder<InheritCrumbleEffect>& t) {
  t.Base<Component>();
  t.FullName("City.InheritCrumbleEffect");
}

}  // namespace City

REGISTER_TYPE(City::InheritCrumbleEffect)
