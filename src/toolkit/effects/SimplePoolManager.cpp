/*
 * Lends out copies of a template and takes them back for reuse. Get pops resting handles until one
 * is usable and otherwise instantiates the template; Release deactivates the object and pushes its
 * handle. The set of ids made here lets Release recognise its own objects, whether they are
 * resting or in use.
 */
#include "toolkit/effects/SimplePoolManager.h"

#include <algorithm>

#include "engine/scene/Templates.h"
#include "engine/text/Format.h"

void SimplePoolManager::Awake() {
  pool_->clear();
  if (!inactiveParent) inactiveParent = gameObject();
}

Transform* SimplePoolManager::InactiveParent() const {
  // A null result makes SetParent place the object at the scene root.
  GameObject* g = inactiveParent.Get();
  return g ? &g->transform() : nullptr;
}

GameObject* SimplePoolManager::Get() {
  GameObject* instance = nullptr;
  while (!instance && !pool_->empty()) {
    instance = pool_->back().Get();
    pool_->pop_back();
    // An object whose destruction is requested can still resolve through its handle, so it is
    // discarded here as well.
    if (instance && instance->isDestroyRequested()) instance = nullptr;
  }
  if (!instance) {
    const GameObject* original = templateObject.Get();
    if (!original) {
      Log::Error("SimplePoolManager on {0} has no template to hand out", name());
      return nullptr;
    }
    instance = Instantiate(*original);
    // The number is the count before the increment: the first copy of "Spark" is "Spark(0)".
    instance->SetName(Format("{0}({1})", original->name(), instanceCount));
    // Without `reparent` the copy stays under this parent even while it is in use.
    instance->transform().SetParent(InactiveParent(), false);
    ++instanceCount;
    made_->insert(instance->id());
  }
  if (reparent) {
    GameObject* active = activeParent.Get();
    instance->transform().SetParent(active ? &active->transform() : nullptr, false);
  }
  // Activated after the move, so components enabled by it already see their new parent.
  instance->SetActive(true);
  return instance;
}

void SimplePoolManager::Release(GameObject* instance) {
  if (!instance) return;
  if (!made_->count(instance->id())) {
    Log::Warning("{0} was not made by the pool {1}; it is not taken in", instance->name(), name());
    return;
  }
  // A linear search over the resting objects. A second entry for one object would let Get hand it
  // to two users at once.
  const bool resting = std::any_of(pool_->begin(), pool_->end(),
                                   [instance](const Handle<GameObject>& h) { return h.Get() == instance; });
  if (resting) {
    Log::Warning("{0} is already at rest in the pool {1}; it is not taken in twice", instance->name(), name());
    return;
  }
  instance->SetActive(false);
  if (reparent) instance->transform().SetParent(InactiveParent(), false);
  pool_->emplace_back(instance);
}

void SimplePoolManager::DescribeType(Reflect::TypeBuilder<SimplePoolManager>& t) {
  t.Base<Component>();
  t.Field("template", &SimplePoolManager::templateObject);
  t.Field("reparent", &SimplePoolManager::reparent);
  t.Field("activeParent", &SimplePoolManager::activeParent);
  t.Field("inactiveParent", &SimplePoolManager::inactiveParent);
  t.Field("instanceCount", &SimplePoolManager::instanceCount).serialized = false;
}

REGISTER_TYPE(SimplePoolManager)
