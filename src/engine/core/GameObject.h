#pragma once
// A named object in a scene: a transform, a layer and tag, an active flag,
// child objects and a list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeCast.h"

class Scene;
namespace Reflect {
class TypeInfo;
}

class GameObject final : public Object {
 public:
  // A new active object at the root of the active scene (or the scene being
  // built when called from a scene or template builder).
  static GameObject* Create(std::string name = "GameObject");
  static GameObject* Create(std::string name, Scene& scene);
  // A new object under `parent`, at the parent's pose.
  static GameObject* CreateChild(std::string name, GameObject& parent);

  ~GameObject() override;

  const std::string& name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  Scene* scene() const { return scene_; }
  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
  // Being destroyed at the end of this frame.
  bool isDestroyRequested() const { return destroyRequested_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    ComponentCallbacks::StampContactHooks<T>(*owned);
    if constexpr (std::is_copy_constructible_v<T>)
      owned->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    Attach(std::move(owned), true);
    return raw;
  }
  // By reflected type, for authored data; null when the type is not a component.
  // Both forms first add the components the type requires that the object
  // lacks (for a registered type); a reader of authored data that lists
  // them itself passes false and calls AddRequiredComponents at the end.
  Component* AddComponent(const Reflect::TypeInfo& type, bool withRequired = true);
  // Adds what any of the object's components requires and it lacks.
  void AddRequiredComponents();

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = TypeCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T* t) { out.push_back(t); });
    return out;
  }
  // Calls f with each of its components of type T, in order, building no
  // list (for passes that run every frame).
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (const auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = TypeCast<T>(c.get())) f(t);
  }
  // Itself first, then its children depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // Itself first, then its parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // First active object with this name in the loaded scenes.
  static GameObject* Find(std::string_view name);

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  friend class Cloner;
  friend class SceneManager;
  explicit GameObject(std::string name);

  void Attach(std::unique_ptr<Component> component, bool withRequired);
  void AddRequired(const Reflect::TypeInfo& type);
  void RefreshActiveInHierarchy();
  void SetSceneRecursive(Scene* scene);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    ForEachComponent<T>([&](T* t) { out.push_back(t); });
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  // Torn down by a destroy pass, still in its parent's list until the pass
  // ends; and, on a parent, that its list holds such children.
  bool leaving_ = false;
  bool hasLeaving_ = false;
  Transform transform_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
bool Component::TryGetComponent(T*& out) const {
  out = GetComponent<T>();
  return out != nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}
