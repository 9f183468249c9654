/*
 * Grows a tree by regrowthRate a second, shown as its object's scale, and announces it through
 * OnFinishedGrowing on reaching the height scale of its tree instance.
 */
#include "world/terrain/GrowingTreeBehaviour.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace City {

void GrowingTreeBehaviour::Start() { maxSize = treeInstance.heightScale; }

void GrowingTreeBehaviour::Update() {
  if (finished_) return;
  size = std::min(size + Time::deltaTime() * regrowthRate, maxSize);
  transform().SetLocalScale(Vector3(size, size, size));
  // Exact equality is enough, because std::min returns maxSize itself once growth reaches or
  // passes it.
  if (size == maxSize) {
    finished_ = true;
    OnFinishedGrowing(this);
  }
}

void GrowingTreeBehaviour::DescribeType(Reflect::TypeBuilder<GrowingTreeBehaviour>& t) {
  t.Base<Component>();
  t.FullName("City.GrowingTreeBehaviour");
  t.Field("regrowthRate", &GrowingTreeBehaviour::regrowthRate);
  t.Field("size", &GrowingTreeBehaviour::size);
  t.Field("maxSize", &GrowingTreeBehaviour::maxSize);
  t.Field("key", &GrowingTreeBehaviour::key);
}

}  // namespace City

REGISTER_TYPE(City::GrowingTreeBehaviour)
