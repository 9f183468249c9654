/*
 * Places a copy of the fluid-removing template on the tile of each planted tree, while enabled.
 * The planter is looked up in Start, and the subscription follows from there.
 */
#include "water/glue/RemoveFluidOnTree.h"

#include "control/records/TreePlanting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "world/terrain/WorldBehaviour.h"

void RemoveFluidOnTree::Start() {
  if (playerController) return;
  playerController = DependencyLocator::Locate<TreePlanting>().Get();
  // The first OnEnable ran before Start and found no planter, so it is called again by hand.
  if (isActiveAndEnabled()) OnEnable();
}

void RemoveFluidOnTree::OnEnable() {
  // The listening_ test keeps a second call from subscribing twice, which would place two copies
  // per tree.
  if (playerController && !listening_) {
    playerController->OnTreePlanted.Add(this, &RemoveFluidOnTree::OnTreePlanted);
    listening_ = playerController;
  }
}

void RemoveFluidOnTree::OnDisable() {
  if (listening_) listening_->OnTreePlanted.Remove(this, &RemoveFluidOnTree::OnTreePlanted);
  listening_ = nullptr;
}

void RemoveFluidOnTree::OnTreePlanted(City::MapTile tile) {
  GameObject* original = removeFluidTemplate.Get();
  City::WorldBehaviour* w = world.Get();
  if (!original || !w) return;
  GameObject* instance = Instantiate(*original, w->GetWorldPositionFromTile(tile), Quaternion::identity());
  instance->transform().SetParent(&transform(), true);
  // The template may be kept inactive, so the copy is switched on explicitly.
  instance->SetActive(true);
}

void RemoveFluidOnTree::DescribeType(Reflect::TypeBuilder<RemoveFluidOnTree>& t) {
  t.Base<Component>();
  t.Field("removeFluidTemplate", &RemoveFluidOnTree::removeFluidTemplate);
  t.Field("world", &RemoveFluidOnTree::world);
}
