#pragma once
// A stack pool of one template: Get hands out the last released instance or
// a new one named "<template>(<n>)"; Release takes one back. There is no
// upper bound and nothing is made in advance. Releasing an instance that is
// already at rest, or that this pool did not make, is refused with a
// warning; instances destroyed while at rest are skipped.
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeName.h"
#include "foundation/binding/RunTimeState.h"

class SimplePoolManager : public Component {
 public:
  Handle<GameObject> templateObject;  // authored as "template"
  bool reparent = true;
  Handle<GameObject> activeParent;    // none: the scene root
  Handle<GameObject> inactiveParent;  // none: the pool itself
  int instanceCount = 0;

  GameObject* Get();
  // The handed-out object's T; one is added (with an error) when it has none.
  template <class T>
  T* Get() {
    GameObject* g = Get();
    if (!g) return nullptr;
    if (T* t = g->GetComponent<T>()) return t;
    Log::Error("Component type {0} was not found on {1}; a new one is attached",
               Reflect::DemangledName(typeid(T)), g->name());
    return g->AddComponent<T>();
  }
  void Release(GameObject* instance);
  // Instances at rest (destroyed ones included until they are skipped).
  size_t restingCount() const { return pool_->size(); }

  static void DescribeType(Reflect::TypeBuilder<SimplePoolManager>& t);

 protected:
  void Awake() override;

 private:
  Transform* InactiveParent() const;
  RunTimeState<std::vector<Handle<GameObject>>> pool_;
  RunTimeState<std::unordered_set<ObjectId, ObjectIdHash>> made_;
};
