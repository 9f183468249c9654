#pragma once
// Finds scene services by class. The first lookup of a scene creates a
// scene object "DependencyLocator" there, whose cache lives exactly as long
// as that scene: each requested class is searched for once (the first
// active object carrying a component of that class or a derived one) and the
// answer is kept, a miss included. A service created after a miss stays
// unfound until the scene changes; one destroyed after it was found is still
// answered, as a handle that reads as absent.
#include <any>
#include <typeindex>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"

class DependencyLocator : public Component {
 public:
  // The scene's service of class T; an empty handle when there is none.
  template <class T>
  static Handle<T> Locate() {
    return Live().Get<T>();
  }
  // Locate, and whether the answer is present and not destroyed.
  template <class T>
  static bool TryLocate(Handle<T>& result) {
    result = Locate<T>();
    return result.IsAlive();
  }
  // The authored service when it is set and alive, else the scene's.
  template <class T>
  static T* Resolve(const Handle<T>& field) {
    if (T* t = field.Get()) return t;
    return Locate<T>().Get();
  }

  static void DescribeType(Reflect::TypeBuilder<DependencyLocator>& t);

 private:
  static DependencyLocator& Live();

  template <class T>
  Handle<T> Get() {
    auto it = instances.find(typeid(T));
    if (it == instances.end()) it = instances.emplace(typeid(T), Handle<T>(FindFirstObjectOfType<T>())).first;
    return std::any_cast<Handle<T>>(it->second);
  }

  static inline Handle<DependencyLocator> dependencyLocator;
  // Requested class -> Handle<class>: the component found, or an empty handle.
  std::unordered_map<std::type_index, std::any> instances;
};
