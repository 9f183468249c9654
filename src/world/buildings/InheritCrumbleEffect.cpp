/*
 * Starts the crumble effect on the pieces of a split mesh, reached through the post-split message
 * that SimpleBuildingBehaviour::ConfigureShatterTool switches on when it adds this component.
 */
#include "world/buildings/InheritCrumbleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/EffectManager.h"

namespace City {

void InheritCrumbleEffect::PostSplit(const std::vector<GameObject*>& pieces) {
  // Looked up again whenever the held manager is gone; without one the pieces simply get no
  // particles.
  if (!effectManager.IsAlive()) effectManager = DependencyLocator::Locate<::EffectManager>();
  ::EffectManager* effects = effectManager.Get();
  for (GameObject* piece : pieces) {
    if (!piece) continue;
    auto* mesh = piece->GetComponent<MeshFilter>();
    if (!mesh) {
      Log::Warning("no meshFilter found on {0}", piece->name());
      continue;
    }
    if (effects) effects->Crumble(mesh);
  }
}

void InheritCrumbleEffect::DescribeType(Reflect::TypeBuilder<InheritCrumbleEffect>& t) {
  t.Base<Component>();
  t.FullName("City.InheritCrumbleEffect");
}

}  // namespace City

REGISTER_TYPE(City::InheritCrumbleEffect)
